# massprop.py: the newest area and volume of a running host, through ctypes. The host is
# found as massprop-query --list finds it, a top-level window with a "Command" bar among
# its children: with no argument the first one, with a text the first whose title
# contains it, with a handle as --list prints it that window:
#   python massprop.py      python massprop.py Drawing1      python massprop.py 0x001C002C
import ctypes
import ctypes.wintypes
import os
import sys

# The kit's bin/, beside this examples/ folder; a full path, as ctypes looks for a bare
# name elsewhere.
KIT_BIN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bin")
# The DLL of this Python's bitness: 8-byte pointers, a 64-bit process.
name = "massprop64.dll" if ctypes.sizeof(ctypes.c_void_p) == 8 else "massprop.dll"
massprop = ctypes.WinDLL(os.path.join(KIT_BIN, name))  # WinDLL: stdcall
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
print("area", GetMassProp(hwnd_host, 1))
print("volume", GetMassProp(hwnd_host, 4))
