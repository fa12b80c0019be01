// massprop.js: the newest area, centroid and volume of a running host, through koffi.
// The host is found by the title of its main window, the kit's sample host's by default,
// or by the handle massprop-query --list prints:
//   node massprop.js      node massprop.js "Drawing1"      node massprop.js 0x001C002C
'use strict';
const path = require('path');
const koffi = require('koffi');

// The DLL of this Node.js's bitness, by its full path: the kit's bin/, beside this
// examples/ folder. A bare name would be looked for in the current folder instead.
const dll = process.arch === 'x64' ? 'massprop64.dll' : 'massprop.dll';
const massprop = koffi.load(path.join(__dirname, '..', 'bin', dll));
// __stdcall matters on 32 bits and is ignored on x64. The result must be declared double.
const GetMassProp = massprop.func(
    'double __stdcall GetMassProp(void* hwndParent, uint32_t kind)');
const user32 = koffi.load('user32.dll');
const FindWindowW = user32.func(
    'void* __stdcall FindWindowW(const char16_t* className, const char16_t* title)');

const arg = process.argv[2] || 'MassProp Sample Host';
// A handle is a number to koffi (a Number or a BigInt; null for null); FindWindowW gives
// a pointer, or null.
const hwndHost = /^0x[0-9a-f]+$/i.test(arg) ? Number(arg) : FindWindowW(null, arg);
if (!hwndHost) {
  console.error(`no window "${arg}"`);
  process.exit(1);
}
console.log('area      ', GetMassProp(hwndHost, 1));
console.log('centroid x', GetMassProp(hwndHost, 2));
console.log('volume    ', GetMassProp(hwndHost, 4));
