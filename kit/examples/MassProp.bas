Attribute VB_Name = "MassProp"
' MassProp.bas: the newest answers of a running host, in a standard module of 32-bit and
' 64-bit Office alike, VBA6 (Office 2007 and older) too (File > Import File...). Set
' KIT_BIN below first.
'   In an Excel cell:        =MassPropValue("area")   =MassPropValue("volume", "Drawing1")
'   In the Immediate window: PrintNewestArea
' The host is found as massprop-query --list finds it, a top-level window with a
' "Command" bar among its children: the first one, or the first whose title contains the
' text given (case-sensitively), or the window of a handle that --list prints
' ("0x001C002C").

' The kit's bin folder, which holds massprop.dll and massprop64.dll; with or without a
' "\" at the end.
Private Const KIT_BIN As String = "C:\massprop\bin"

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
Private Const ERROR_NOT_FOUND As Long = 1168              ' no label of the kind in the history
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

#If VBA7 Then
Private Declare PtrSafe Function LoadLibraryW Lib "kernel32" (ByVal lpLibFileName As LongPtr) As LongPtr
Private Declare PtrSafe Function FindWindowExW Lib "user32" (ByVal hwndParent As LongPtr, _
    ByVal hwndChildAfter As LongPtr, ByVal lpszClass As LongPtr, ByVal lpszWindow As LongPtr) As LongPtr
Private Declare PtrSafe Function EnumWindows Lib "user32" (ByVal lpEnumFunc As LongPtr, ByVal lParam As LongPtr) As Long
Private Declare PtrSafe Function GetWindow Lib "user32" (ByVal hwnd As LongPtr, ByVal uCmd As Long) As LongPtr
Private Declare PtrSafe Function GetWindowTextW Lib "user32" _
    (ByVal hwnd As LongPtr, ByVal lpString As LongPtr, ByVal nMaxCount As Long) As Long
Private Declare PtrSafe Function IsWindow Lib "user32" (ByVal hwnd As LongPtr) As Long
' The host FindHost found.
Private hwndHost As LongPtr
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
#End If

' =MassPropValue("area") in a cell: the newest area of the first host. A kind is a name
' of the README's table ("area", "centroid-x", "fixed-3", "volume", "fixed-5", "fixed-6",
' in any case) or a whole number from 0 to 4294967295; a title text picks the host, a
' handle "0x..." names it. The cell shows the answer, or the error that the call's last
' error gives (CellOf). Excel waits while the call waits: up to about 5 s for a busy
' host. The cell does not recompute when the host prints a new result: recalculate
' (Ctrl+Alt+F9), or make it volatile below, which asks the host anew at every
' recalculation, once a cell.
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
    answer = GetMassProp(hwndHost, KindBits(number))
    lastError = Err.LastDllError  ' before any other call through a Declare
    MassPropValue = CellOf(answer, lastError)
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

Public Sub PrintNewestArea()
    Dim answer As Double, lastError As Long
    If Not LoadMassProp() Then MsgBox "cannot load " & DllPath(): Exit Sub
    If Not FindHost("") Then MsgBox "no window with a ""Command"" bar": Exit Sub
    answer = GetMassProp(hwndHost, 1)
    lastError = Err.LastDllError
    Debug.Print "area", answer, "last error " & lastError
    answer = GetMassProp(hwndHost, 4)
    lastError = Err.LastDllError
    Debug.Print "volume", answer, "last error " & lastError
End Sub

' KIT_BIN's DLL of this Office's bitness.
Private Function DllPath() As String
    If Right$(KIT_BIN, 1) = "\" Then DllPath = KIT_BIN & MASSPROP_DLL Else DllPath = KIT_BIN & "\" & MASSPROP_DLL
End Function

' Loads the DLL of this Office's bitness by its full path, once: the bare name of the
' Declare then finds the loaded one, wherever the workbook or the current folder are.
Private Function LoadMassProp() As Boolean
    Static loaded As Boolean
    Dim path As String
    path = DllPath()
    If Not loaded Then loaded = LoadLibraryW(StrPtr(path)) <> 0
    LoadMassProp = loaded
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
