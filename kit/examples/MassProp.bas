Attribute VB_Name = "MassProp"
' MassProp.bas: the newest answers of a running host, in a standard module of 32-bit and
' 64-bit Office alike (File > Import File...). Set KIT_BIN below first.
'   In an Excel cell:        =MassPropValue("area")   =MassPropValue("volume", "Drawing1")
'   In the Immediate window: PrintNewestArea
' The host is found as massprop-query --list finds it, a top-level window with a
' "Command" bar among its children: the first one, or the first whose title contains the
' text given, or the window of a handle that --list prints ("0x001C002C").

' The kit's bin\ folder, which holds massprop.dll and massprop64.dll.
Private Const KIT_BIN As String = "C:\massprop\bin\"

' Cell errors (CVErr), by number, so that the module compiles outside Excel too.
Private Const ERR_NA As Long = 2042     ' #N/A: no host found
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
#If Win64 Then
Private Const MASSPROP_DLL As String = "massprop64.dll"
Private Declare PtrSafe Function GetMassProp Lib "massprop64.dll" _
    (ByVal hwndParent As LongPtr, ByVal kind As Long) As Double
#Else
Private Const MASSPROP_DLL As String = "massprop.dll"
Private Declare PtrSafe Function GetMassProp Lib "massprop.dll" _
    (ByVal hwndParent As LongPtr, ByVal kind As Long) As Double
#End If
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
Private Const MASSPROP_DLL As String = "massprop.dll"
Private Declare Function GetMassProp Lib "massprop.dll" _
    (ByVal hwndParent As Long, ByVal kind As Long) As Double
Private hwndHost As Long
#End If

' =MassPropValue("area") in a cell: the newest area of the first host; a kind is "area",
' "centroid-x", "volume" or a number, and a title text picks the host. #N/A when no host
' is found. Excel waits while the call waits: up to about 5 s for a busy host. The cell
' does not recompute when the host prints a new result: recalculate (Ctrl+Alt+F9), or
' make it volatile below, which asks the host anew at every recalculation, once a cell.
Public Function MassPropValue(ByVal kind As Variant, Optional ByVal title As String = "") As Variant
    Dim number As Long
    ' Application.Volatile
    Select Case LCase$(CStr(kind))
    Case "area": number = 1
    Case "centroid-x": number = 2
    Case "volume": number = 4
    Case Else
        If Not IsNumeric(kind) Then MassPropValue = CVErr(ERR_VALUE): Exit Function
        number = CLng(kind)
    End Select
    If Not LoadMassProp() Then MassPropValue = CVErr(ERR_REF): Exit Function
    If Not FindHost(title) Then MassPropValue = CVErr(ERR_NA): Exit Function
    MassPropValue = GetMassProp(hwndHost, number)
End Function

Public Sub PrintNewestArea()
    If Not LoadMassProp() Then MsgBox "cannot load " & KIT_BIN & MASSPROP_DLL: Exit Sub
    If Not FindHost("") Then MsgBox "no window with a ""Command"" bar": Exit Sub
    Debug.Print "area", GetMassProp(hwndHost, 1)
    Debug.Print "volume", GetMassProp(hwndHost, 4)
End Sub

' Loads the DLL of this Office's bitness by its full path, once: the bare name of the
' Declare then finds the loaded one, wherever the workbook or the current folder are.
Private Function LoadMassProp() As Boolean
    Static loaded As Boolean
    Dim path As String
    path = KIT_BIN & MASSPROP_DLL
    If Not loaded Then loaded = LoadLibraryW(StrPtr(path)) <> 0
    LoadMassProp = loaded
End Function

' Sets hwndHost to the first host whose title contains title ("" for any), or to the
' window of a handle "0x..."; False when there is none.
Private Function FindHost(ByVal title As String) As Boolean
    If LCase$(Left$(title, 2)) = "0x" Then
        hwndHost = Val("&H" & Mid$(title, 3) & "&")  ' "&" at the end: a Long
    Else
        ' EnumWindows takes the windows as they are when it starts: a walk with
        ' FindWindowEx loses its place when a window it stands on goes away meanwhile.
        hwndHost = 0
        searchText = title
        EnumWindows AddressOf IsHost, 0
    End If
    FindHost = hwndHost <> 0
End Function

' EnumWindows's callback: 0 stops it at the first window with a "Command" bar among its
' children whose title contains searchText. A floating bar's window takes its owner's
' title, the host's main window's.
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
