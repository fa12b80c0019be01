// massprop.js: the newest area, centroid and volume of a running host, through koffi.
// The host is found as massprop-query --list finds it, a top-level window with a
// "Command" bar among its children: with no argument the first one, with a text the
// first whose title contains it, with a handle as --list prints it that window:
//   node massprop.js      node massprop.js Drawing1      node massprop.js 0x001C002C
// It needs koffi: run "npm install koffi@3.3.4" once in the kit's folder, whose
// node_modules the require below finds from examples\ (tested with Node.js for Windows
// 22.23.2, 32- and 64-bit, and koffi 3.3.4).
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
// The thread's last error that GetMassProp leaves: koffi keeps it from one of its calls
// to the next, so a GetLastError called next through koffi reads it.
const kernel32 = koffi.load('kernel32.dll');
const GetLastError = kernel32.func('uint32_t __stdcall GetLastError(void)');
const FormatMessageW = kernel32.func('uint32_t __stdcall FormatMessageW(uint32_t flags, ' +
    'void* source, uint32_t code, uint32_t language, _Out_ uint16_t* text, uint32_t size, ' +
    'void* arguments)');
const FORMAT_MESSAGE_FROM_SYSTEM = 0x1000, FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;
const user32 = koffi.load('user32.dll');
const FindWindowExW = user32.func('void* __stdcall FindWindowExW(void* parent, ' +
    'void* after, const char16_t* className, const char16_t* title)');
const GetWindow = user32.func('void* __stdcall GetWindow(void* hwnd, uint32_t command)');
const EnumWindowsProc = koffi.proto('int __stdcall EnumWindowsProc(void* hwnd, intptr_t lParam)');
const EnumWindows = user32.func(
    'int __stdcall EnumWindows(EnumWindowsProc* callback, intptr_t lParam)');
const GetWindowTextW = user32.func(
    'int __stdcall GetWindowTextW(void* hwnd, _Out_ uint16_t* text, int size)');
const GW_OWNER = 4;

// The first host whose title contains text ('' for any), or null. A floating bar's
// window takes its owner's title, the host's main window's.
// EnumWindows takes the windows as they are when it starts: a walk with FindWindowExW
// loses its place when a window it stands on goes away meanwhile.
function findHost(text) {
  let found = null;
  EnumWindows((window) => {
    if (!FindWindowExW(window, null, 'AfxControlBar42', 'Command')) return 1;
    const title = new Uint16Array(512);
    const length = GetWindowTextW(GetWindow(window, GW_OWNER) || window, title, 512);
    if (!String.fromCharCode(...title.subarray(0, length)).includes(text)) return 1;
    found = window;
    return 0;
  }, 0);
  return found;
}

const arg = process.argv[2] || '';
// A handle is a number to koffi (a Number or a BigInt; null for null); FindWindowExW
// gives a pointer, or null.
const hwndHost = /^0x[0-9a-f]+$/i.test(arg) ? Number(arg) : findHost(arg);
if (!hwndHost) {
  console.error(`no window "${arg}" with a "Command" bar`);
  process.exit(1);
}
// One answer, and for a 0.0 that is no answer why: the last error is 0 for a real value,
// another code, with the system's text for it, otherwise.
function printAnswer(what, kind) {
  const answer = GetMassProp(hwndHost, kind);
  const code = GetLastError();
  if (code === 0) {
    console.log(what, answer);
    return;
  }
  const text = new Uint16Array(256);
  const length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                null, code, 0, text, 256, null);
  const reason = String.fromCharCode(...text.subarray(0, length)).trimEnd();
  console.log(what, answer, `(error ${code}: ${reason})`);
}

printAnswer('area      ', 1);
printAnswer('centroid x', 2);
printAnswer('volume    ', 4);
