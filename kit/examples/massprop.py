# massprop.py: the newest area and volume of a running host, through ctypes. The host is
# found by the title of its main window, the kit's sample host's by default, or by the
# handle massprop-query --list prints:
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

user32 = ctypes.WinDLL("user32")
user32.FindWindowW.argtypes = (ctypes.wintypes.LPCWSTR, ctypes.wintypes.LPCWSTR)
user32.FindWindowW.restype = ctypes.wintypes.HWND

arg = sys.argv[1] if len(sys.argv) > 1 else "MassProp Sample Host"
hwnd_host = int(arg, 16) if arg.lower().startswith("0x") else user32.FindWindowW(None, arg)
if not hwnd_host:
    sys.exit(f'no window "{arg}"')
print("area", GetMassProp(hwnd_host, 1))
print("volume", GetMassProp(hwnd_host, 4))
