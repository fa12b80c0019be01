// A caller of massprop.dll written as a Node.js script would be: koffi loads the DLL and
// declares the export, nothing else. For each window and each kind it writes a line
// "WINDOW KIND BITS", BITS being the answer's IEEE 754 pattern in 16 hex digits as the C
// caller prints it, into OUTPUT: under Wine a Windows program's console output is not to
// be relied on. The first line names the run-time; a failure ends the file with "error: ".
//
// Usage: node node_caller.js DLL OUTPUT KINDS WINDOW...   (KINDS: the kinds to ask, in
// decimal, separated by commas; WINDOW in decimal, 0 passes null)
'use strict';

const fs = require('fs');

const [dll, output, kindList, ...windows] = process.argv.slice(2);
const kinds = kindList.split(',').map(Number);
const lines = [];

try {
  const koffi = require('koffi');
  lines.push(`node ${process.version} ${process.arch} koffi ${koffi.version}`);
  const GetMassProp = koffi.load(dll).func(
      'double __stdcall GetMassProp(void* hwndParent, uint32_t kind)');
  for (const window of windows) {
    // A window handle is a number to koffi; null is the null pointer.
    const hwndParent = window === '0' ? null : Number(window);
    for (const kind of kinds) {
      const bits = Buffer.alloc(8);
      bits.writeDoubleBE(GetMassProp(hwndParent, kind));
      lines.push(`${window} ${kind} ${bits.toString('hex')}`);
    }
  }
} catch (e) {
  lines.push(`error: ${e && e.stack ? e.stack : e}`);
}
fs.writeFileSync(output, lines.join('\n') + '\n');
