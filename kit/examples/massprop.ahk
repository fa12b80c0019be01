; massprop.ahk: the newest area and volume of a running host, for AutoHotkey v2, 32-bit
; and 64-bit. The host is found by the title of its main window, the kit's sample host's
; by default, or by the handle massprop-query --list prints:
;   massprop.ahk      massprop.ahk Drawing1      massprop.ahk 0x001C002C
#Requires AutoHotkey v2.0
; The kit's bin\ folder, beside this examples\ folder; A_PtrSize is 8 in a 64-bit
; AutoHotkey.
dll := A_ScriptDir "\..\bin\" (A_PtrSize = 8 ? "massprop64.dll" : "massprop.dll")
if !DllCall("LoadLibrary", "Str", dll, "Ptr")
    throw Error("cannot load " dll)

arg := A_Args.Length > 0 ? A_Args[1] : "MassProp Sample Host"
; WinExist matches a title that contains the text given (v2's default title match mode);
; SetTitleMatchMode 3 makes it match the whole title.
hwndHost := RegExMatch(arg, "i)^0x[0-9a-f]+$") ? Integer(arg) : WinExist(arg)
if !hwndHost
    throw Error('no window "' arg '"')

; "Double" last: without it DllCall reads the result as an Int. GetMassProp is stdcall,
; which 32-bit AutoHotkey calls unless told "Cdecl", so no calling convention is named.
area := DllCall(dll "\GetMassProp", "Ptr", hwndHost, "UInt", 1, "Double")
volume := DllCall(dll "\GetMassProp", "Ptr", hwndHost, "UInt", 4, "Double")
MsgBox "area " area "`nvolume " volume
