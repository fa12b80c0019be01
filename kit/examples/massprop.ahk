; massprop.ahk: the newest area and volume of a running host, for AutoHotkey v2, 32-bit
; and 64-bit. The host is found as massprop-query --list finds it, a top-level window
; with a "Command" bar among its children: with no argument the first one, with a text
; the first whose title contains it, with a handle as --list prints it that window:
;   massprop.ahk      massprop.ahk Drawing1      massprop.ahk 0x001C002C
#Requires AutoHotkey v2.0
; The kit's bin\ folder, beside this examples\ folder; A_PtrSize is 8 in a 64-bit
; AutoHotkey.
dll := A_ScriptDir "\..\bin\" (A_PtrSize = 8 ? "massprop64.dll" : "massprop.dll")
if !DllCall("LoadLibrary", "Str", dll, "Ptr")
    throw Error("cannot load " dll)

; The first host whose title contains text ("" for any), or 0. WinGetList takes the
; windows as they are when it starts; a floating bar's window takes its owner's title,
; the host's main window's.
FindHost(text) {
    for hwnd in WinGetList() {
        if !DllCall("FindWindowEx", "Ptr", hwnd, "Ptr", 0, "Str", "AfxControlBar42",
                    "Str", "Command", "Ptr")
            continue
        owner := DllCall("GetWindow", "Ptr", hwnd, "UInt", 4, "Ptr")  ; 4: GW_OWNER
        if text = "" || InStr(WinGetTitle(owner ? owner : hwnd), text, true)
            return hwnd
    }
    return 0
}

arg := A_Args.Length > 0 ? A_Args[1] : ""
hwndHost := RegExMatch(arg, "i)^0x[0-9a-f]+$") ? Integer(arg) : FindHost(arg)
if !hwndHost
    throw Error('no window "' arg '" with a "Command" bar')

; One answer, and for a 0.0 that is no answer why: DllCall sets A_LastError to the
; thread's last error the call left, 0 for a real value; OSError gives the system's text
; of another code.
Answer(what, kind) {
    ; "Double" last: without it DllCall reads the result as an Int. GetMassProp is
    ; stdcall, which 32-bit AutoHotkey calls unless told "Cdecl", so none is named.
    answer := DllCall(dll "\GetMassProp", "Ptr", hwndHost, "UInt", kind, "Double")
    code := A_LastError
    if code = 0
        return what " " answer
    return what " " answer " (error " code ": " Trim(RegExReplace(OSError(code).Message, "^\(\d+\) "), " `r`n") ")"
}

MsgBox Answer("area", 1) "`n" Answer("volume", 4)
