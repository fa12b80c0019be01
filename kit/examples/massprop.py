# massprop.py: the newest area and volume of a running host, through ctypes. The host is
# found as massprop-query --list finds it, a top-level window with a "Command" bar among
# its children: with no argument the first one, with a text the first whose title
# contains it, with a handle as --list prints it that window:
#   python massprop.py      python massprop.py Drawing1      python massprop.py 0x001C002C
# Python 3.6 or later (its f-strings), for Windows, 32-bit or 64-bit.
import ctypes
import ctypes.wintypes
import os
import sys

# The kit's bin/, beside this examples/ folder; a full path, as ctypes looks for a bare
# name elsewhere.
KIT_BIN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bin")
# The DLL of this Python's bitness: 8-byte pointers, a 64-bit process.
name = "massprop64.dll" if ctypes.sizeof(ctypes.c_void_p) == 8 else "massprop.dll"
try:
    # WinDLL: stdcall. use_last_error: ctypes keeps the thread's last error after each call
    # for ctypes.get_last_error(), before Python's own calls can change it.
    massprop = ctypes.WinDLL(os.path.join(KIT_BIN, name), use_last_error=True)
except OSError as error:  # 126: no such file, 193: the other bitness's DLL
    sys.exit(f"cannot load {os.path.join(KIT_BIN, name)}: {error}")
GetMassProp = massprop.GetMassProp
GetMassProp.argtypes = (ctypes.wintypes.HWND, ctypes.c_uint)
GetMassProp.restype = ctypes.c_double  # without it ctypes reads an int

HWND, LPCWSTR = ctypes.wintypes.HWND, ctypes.wintypes.LPCWSTR
user32 = ctypes.WinDLL("user32")
user32.FindWindowExW.argtypes = (HWND, HWND, LPCWSTR, LPCWSTR)
user32.FindWindowExW.restype = HWND
user32.GetWindow.argtypes = (HWND, ctypes.c_uint)
user32.GetWindow.restype = HWND
user32.GetWindowTextW.argtypes = (HWND, ctypes.wintypes.LPWSTR, ctypes.c_int)
WNDENUMPROC = ctypes.WINFUNCTYPE(ctypes.wintypes.BOOL, HWND, ctypes.wintypes.LPARAM)
user32.EnumWindows.argtypes = (WNDENUMPROC, ctypes.wintypes.LPARAM)
GW_OWNER = 4


def find_host(text):
    """The first host whose title contains text ("" for any), or None. A floating bar's
    window takes its owner's title, the host's main window's."""
    found = []

    def is_host(window, _):
        if not user32.FindWindowExW(window, None, "AfxControlBar42", "Command"):
            return True
        title = ctypes.create_unicode_buffer(512)
        user32.GetWindowTextW(user32.GetWindow(window, GW_OWNER) or window, title, 512)
        if text not in title.value:
            return True
        found.append(window)
        return False

    user32.EnumWindows(WNDENUMPROC(is_host), 0)
    return found[0] if found else None


arg = sys.argv[1] if len(sys.argv) > 1 else ""
hwnd_host = int(arg, 16) if arg.lower().startswith("0x") else find_host(arg)
if not hwnd_host:
    sys.exit(f'no window "{arg}" with a "Command" bar')


def print_answer(what, kind):
    """One answer, and for a 0.0 that is no answer why: the last error is 0 for a real
    value, another code, with the system's text for it, otherwise."""
    answer = GetMassProp(hwnd_host, kind)
    code = ctypes.get_last_error()
    if code == 0:
        print(what, answer)
    else:
        print(what, answer, f"(error {code}: {ctypes.FormatError(code)})")


print_answer("area", 1)
print_answer("volume", 4)
