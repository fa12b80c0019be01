// Loaded before a sample with node -r: what the sample writes to its standard output and
// error goes to the files MASSPROP_CAPTURE and MASSPROP_CAPTURE.err instead, since under
// Wine a Windows program's console output is not to be relied on. The sample itself runs
// as it stands.
'use strict';
const fs = require('fs');

const file = process.env.MASSPROP_CAPTURE;
for (const [stream, name] of [[process.stdout, file], [process.stderr, file + '.err']]) {
  stream.write = (chunk, encoding, done) => {
    fs.appendFileSync(name, chunk);
    if (typeof encoding === 'function') encoding();
    if (typeof done === 'function') done();
    return true;
  };
}
