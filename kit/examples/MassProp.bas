Attribute VB_Name = "MassProp"
' MassProp.bas: the newest answers of a running host, in a standard module of 32-bit and
' 64-bit Office alike, VBA6 (Office 2007 and older) too. In the VBA editor (Alt+F11):
' File > Import File..., this file; in Excel, save the workbook as .xlsm and enable its
' macros. The kit's README goes through it step by step.
'   In an Excel cell:  =MassPropValue("area")   =MassPropValue("volume"; "Drawing1") where
'                      ";" separates a formula's arguments
'   From Alt+F8:       PrintNewestArea (a message box; the Immediate window too)
'   Where the DLL is:  =MassPropDll() in a cell, or ? MassPropDll() in the Immediate window
' The host is found as massprop-query --list finds it, a top-level window with a
' "Command" bar among its children: the first one, or the first whose title contains the
' text given (case-sensitively), or the window of a handle that --list prints
' ("0x001C002C").

Option Explicit

' Where the DLL is looked for: in Excel, the "bin" folder beside the workbook (a workbook
' saved in the unpacked kit's folder finds the kit's own); then KIT_BIN, the kit's bin
' folder, which holds massprop.dll and massprop64.dll, with or without a "\" at the end.
' Outside Excel, KIT_BIN only.
Private Const KIT_BIN As String = "C:\massprop\bin"

' After a call ends in ERROR_TIMEOUT, the cells that ask the same host within this many
' seconds answer #N/A at once: a recalculation waits for a hung host once, not once a cell.
Private Const HUNG_HOST_SECONDS As Double = 10

' GetMassProp: VBA7 (Office 2010 on) knows PtrSafe and LongPtr, Win64 is true in 64-bit
' Office. The DLL's kind is an unsigned 32-bit number: a Long carries the same 32 bits
' (KindBits below gives them).
#If VBA7 Then
#If Win64 Then
Private Const MASSPROP_DLL As String = "massprop64.dll"
Private Declare PtrSafe Function GetMassProp Lib "massprop64.dll" _
    (ByVal hwndParent As LongPtr, ByVal kind As Long) As Double
#Else
Private Const MASSPROP_DLL As String = "massprop.dll"
Private Declare PtrSafe Function GetMassProp Lib "massprop.dll" _
    (ByVal hwndParent As LongPtr, ByVal kind As Long) As Double
#End If
#Else
Private Const MASSPROP_DLL As String = "massprop.dll"
Private Declare Function GetMassProp Lib "massprop.dll" _
    (ByVal hwndParent As Long, ByVal kind As Long) As Double
#End If

' The thread's last error that GetMassProp leaves, which Err.LastDllError reads: 0 when
' the answer is a real value, else why the 0.0 is no answer.
Private Const ERROR_SUCCESS As Long = 0
Private Const ERROR_INVALID_PARAMETER As Long = 87        ' no such kind
Private Const ERROR_INVALID_WINDOW_HANDLE As Long = 1400  ' no window, or no history in it
Private Const ERROR_TIMEOUT As Long = 1460                ' the host did not answer in time
Private Const ERROR_NOT_ENOUGH_MEMORY As Long = 8         ' the history could not be copied
Private Const ERROR_BAD_LENGTH As Long = 24               ' the control contradicts itself
Private Const ERROR_NOT_FOUND As Long = 1168              ' no label in the newest 64,999 bytes
Private Const ERROR_INVALID_DATA As Long = 13             ' no number after the label
Private Const ERROR_INSUFFICIENT_BUFFER As Long = 122     ' the number runs on past 79 bytes

' Cell errors (CVErr), by number, so that the module compiles outside Excel too.
Private Const ERR_NA As Long = 2042     ' #N/A: no host found, or no history read
Private Const ERR_NUM As Long = 2036    ' #NUM!: the history holds no number for the kind
Private Const ERR_VALUE As Long = 2015  ' #VALUE!: no such kind
Private Const ERR_REF As Long = 2023    ' #REF!: the DLL could not be loaded
Private Const GW_OWNER As Long = 4

' The text FindHost looks for in a host's title.
Private searchText As String
' The paths LoadMassProp tried, and what came of them.
Private loadReport As String
' When the host hungHost last ended a call in ERROR_TIMEOUT, by Timer.
Private hungSince As Double

#If VBA7 Then
Private Declare PtrSafe Function LoadLibraryW Lib "kernel32" (ByVal lpLibFileName As LongPtr) As LongPtr
Private Declare PtrSafe Function FindWindowExW Lib "user32" (ByVal hwndParent As LongPtr, _
    ByVal hwndChildAfter As LongPtr, ByVal lpszClass As LongPtr, ByVal lpszWindow As LongPtr) As LongPtr
Private Declare PtrSafe Function EnumWindows Lib "user32" (ByVal lpEnumFunc As LongPtr, ByVal lParam As LongPtr) As Long
Private Declare PtrSafe Function GetWindow Lib "user32" (ByVal hwnd As LongPtr, ByVal uCmd As Long) As LongPtr
Private Declare PtrSafe Function GetWindowTextW Lib "user32" _
    (ByVal hwnd As LongPtr, ByVal lpString As LongPtr, ByVal nMaxCount As Long) As Long
Private Declare PtrSafe Function IsWindow Lib "user32" (ByVal hwnd As LongPtr) As Long
' The host FindHost found, and the one that last did not answer.
Private hwndHost As LongPtr
Private hungHost As LongPtr
#Else
Private Declare Function LoadLibraryW Lib "kernel32" (ByVal lpLibFileName As Long) As Long
Private Declare Function FindWindowExW Lib "user32" (ByVal hwndParent As Long, _
    ByVal hwndChildAfter As Long, ByVal lpszClass As Long, ByVal lpszWindow As Long) As Long
Private Declare Function EnumWindows Lib "user32" (ByVal lpEnumFunc As Long, ByVal lParam As Long) As Long
Private Declare Function GetWindow Lib "user32" (ByVal hwnd As Long, ByVal uCmd As Long) As Long
Private Declare Function GetWindowTextW Lib "user32" _
    (ByVal hwnd As Long, ByVal lpString As Long, ByVal nMaxCount As Long) As Long
Private Declare Function IsWindow Lib "user32" (ByVal hwnd As Long) As Long
Private hwndHost As Long
Private hungHost As Long
#End If

' =MassPropValue("area") in a cell: the newest area of the first host. A kind is a name
' of the README's table ("area", "centroid-x", "fixed-3", "volume", "fixed-5", "fixed-6",
' in any case) or a whole number from 0 to 4294967295; a title text picks the host, a
' handle "0x..." names it. The cell shows the answer, or the error that the call's last
' error gives (CellOf). Excel waits while the call waits: up to about 5 s for a busy
' host, once a recalculation (HUNG_HOST_SECONDS). The cell does not recompute when the
' host prints a new result: recalculate (Ctrl+Alt+F9), or make it volatile below, which
' asks the host anew at every recalculation, once a cell.
Public Function MassPropValue(ByVal kind As Variant, Optional ByVal title As String = "") As Variant
    Dim number As Double, answer As Double, lastError As Long
    ' Application.Volatile
    If IsError(kind) Then MassPropValue = kind: Exit Function
    Select Case LCase$(CStr(kind))
    Case "area": number = 1
    Case "centroid-x": number = 2
    Case "fixed-3": number = 3
    Case "volume": number = 4
    Case "fixed-5": number = 5
    Case "fixed-6": number = 6
    Case Else
        If Not IsNumeric(kind) Then MassPropValue = CVErr(ERR_VALUE): Exit Function
        number = CDbl(kind)
        ' No kind the DLL could be given, as the DLL says of one it does not know.
        If number < 0 Or number > 4294967295# Or number <> Int(number) Then
            MassPropValue = CVErr(ERR_VALUE): Exit Function
        End If
    End Select
    If Not LoadMassProp() Then MassPropValue = CVErr(ERR_REF): Exit Function
    If Not FindHost(title) Then MassPropValue = CVErr(ERR_NA): Exit Function
    If StillHung() Then MassPropValue = CellOf(0#, ERROR_TIMEOUT): Exit Function
    answer = GetMassProp(hwndHost, KindBits(number))
    lastError = Err.LastDllError  ' before any other call through a Declare
    MassPropValue = CellOf(answer, lastError)
    RememberHung lastError
End Function

' =MassPropDll() in a cell: the DLL loaded, or the paths tried and why none loaded.
Public Function MassPropDll() As String
    LoadMassProp
    MassPropDll = loadReport
End Function

' What a cell shows for an answer and the last error its call left.
Private Function CellOf(ByVal answer As Double, ByVal lastError As Long) As Variant
    Select Case lastError
    Case ERROR_SUCCESS
        CellOf = answer
    Case ERROR_INVALID_PARAMETER
        CellOf = CVErr(ERR_VALUE)
    Case ERROR_NOT_FOUND, ERROR_INVALID_DATA, ERROR_INSUFFICIENT_BUFFER
        CellOf = CVErr(ERR_NUM)
    Case ERROR_INVALID_WINDOW_HANDLE, ERROR_TIMEOUT, ERROR_NOT_ENOUGH_MEMORY, ERROR_BAD_LENGTH
        CellOf = CVErr(ERR_NA)
    Case Else  ' a code of a later version: no answer all the same
        CellOf = CVErr(ERR_NA)
    End Select
End Function

' The bits of a kind from 0 to 4294967295 as a Long: from 2147483648 on, the kind less
' 2^32 (CLng of the kind itself would overflow there).
Private Function KindBits(ByVal kind As Double) As Long
    KindBits = CLng(kind - 4294967296# * Int(kind / 2147483648#))
End Function

' While the host hwndHost is remembered as hung: HUNG_HOST_SECONDS from its timeout.
Private Function StillHung() As Boolean
    Dim elapsed As Double
    If hungHost = 0 Or hungHost <> hwndHost Then Exit Function
    elapsed = Timer - hungSince
    If elapsed < 0 Then elapsed = elapsed + 86400#  ' Timer starts again at midnight
    StillHung = elapsed < HUNG_HOST_SECONDS
End Function

' Remembers hwndHost as hung when its call ended in ERROR_TIMEOUT; forgets it once it
' answers.
Private Sub RememberHung(ByVal lastError As Long)
    If lastError = ERROR_TIMEOUT Then
        hungHost = hwndHost
        hungSince = Timer
    ElseIf hungHost = hwndHost Then
        hungHost = 0
    End If
End Sub

' The newest area and volume, in a message box (run from Alt+F8) and in the Immediate
' window (Ctrl+G in the VBA editor).
Public Sub PrintNewestArea()
    Dim answer As Double, lastError As Long, report As String
    If Not LoadMassProp() Then MsgBox loadReport: Exit Sub
    If Not FindHost("") Then MsgBox "no window with a ""Command"" bar: is the host running?": Exit Sub
    answer = GetMassProp(hwndHost, 1)
    lastError = Err.LastDllError
    report = "area " & answer & " (last error " & lastError & ")"
    answer = GetMassProp(hwndHost, 4)
    lastError = Err.LastDllError
    report = report & vbCrLf & "volume " & answer & " (last error " & lastError & ")"
    Debug.Print report
    MsgBox report
End Sub

' The DLL of this Office's bitness in |folder|, with or without a "\" at its end.
Private Function DllIn(ByVal folder As String) As String
    If Right$(folder, 1) = "\" Then DllIn = folder & MASSPROP_DLL Else DllIn = folder & "\" & MASSPROP_DLL
End Function

' In Excel, the "bin" folder beside the workbook that holds this module; "" elsewhere, or
' for a workbook never saved. Asked by name, so that the module compiles in any host.
Private Function WorkbookBin() As String
    Dim folder As String
    On Error Resume Next
    If Application.Name = "Microsoft Excel" Then
        folder = CallByName(CallByName(Application, "ThisWorkbook", VbGet), "Path", VbGet)
    End If
    On Error GoTo 0
    If folder <> "" Then WorkbookBin = DllIn(folder & "\bin")
End Function

' Loads the DLL of this Office's bitness by its full path, once: the bare name of the
' Declare then finds the loaded one, wherever the current folder is. loadReport says
' which path loaded, or each path tried with the system's error for it.
Private Function LoadMassProp() As Boolean
    Static loaded As Boolean
    Dim candidate As Variant, path As String, tried As String
    If loaded Then LoadMassProp = True: Exit Function
    For Each candidate In Array(WorkbookBin(), DllIn(KIT_BIN))
        path = candidate
        If path <> "" Then
            If LoadLibraryW(StrPtr(path)) <> 0 Then
                loaded = True
                loadReport = "loaded " & path
                LoadMassProp = True
                Exit Function
            End If
            ' 126: no such file; 193: not of this Office's bitness
            tried = tried & vbCrLf & path & " (error " & Err.LastDllError & ")"
        End If
    Next
    loadReport = "cannot load " & MASSPROP_DLL & "; tried:" & tried & vbCrLf & _
        "Put the kit's bin folder beside the workbook, or set KIT_BIN in the module."
End Function

' Sets hwndHost to the first host whose title contains title ("" for any), or to the
' window of a handle "0x..." while there is such a window; False when there is none.
Private Function FindHost(ByVal title As String) As Boolean
    Dim digits As String
    If LCase$(Left$(title, 2)) = "0x" Then
        ' One to eight hex digits, as --list prints a handle; "&" at the end: a Long.
        digits = Mid$(title, 3)
        hwndHost = 0
        If Len(digits) >= 1 And Len(digits) <= 8 And Not digits Like "*[!0-9A-Fa-f]*" Then
            hwndHost = Val("&H" & digits & "&")
        End If
        ' A handle of a window that has closed names no window, or in time another one.
        FindHost = hwndHost <> 0 And IsWindow(hwndHost) <> 0
        Exit Function
    End If
    ' EnumWindows takes the windows as they are when it starts: a walk with
    ' FindWindowEx loses its place when a window it stands on goes away meanwhile.
    hwndHost = 0
    searchText = title
    EnumWindows AddressOf IsHost, 0
    FindHost = hwndHost <> 0
End Function

' EnumWindows's callback: 0 stops it at the first window with a "Command" bar among its
' children whose title contains searchText, case by case (vbBinaryCompare). A floating
' bar's window takes its owner's title, the host's main window's.
#If VBA7 Then
Private Function IsHost(ByVal hwnd As LongPtr, ByVal lParam As LongPtr) As Long
    Dim titled As LongPtr
#Else
Private Function IsHost(ByVal hwnd As Long, ByVal lParam As Long) As Long
    Dim titled As Long
#End If
    Dim barClass As String, barTitle As String, text As String, length As Long
    IsHost = 1
    barClass = "AfxControlBar42"
    barTitle = "Command"
    If FindWindowExW(hwnd, 0, StrPtr(barClass), StrPtr(barTitle)) = 0 Then Exit Function
    titled = GetWindow(hwnd, GW_OWNER)
    If titled = 0 Then titled = hwnd
    text = String$(512, vbNullChar)
    length = GetWindowTextW(titled, StrPtr(text), 512)
    If InStr(1, Left$(text, length), searchText, vbBinaryCompare) = 0 Then Exit Function
    hwndHost = hwnd
    IsHost = 0
End Function
