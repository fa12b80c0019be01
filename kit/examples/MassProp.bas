Attribute VB_Name = "MassProp"
' MassProp.bas: the newest area and volume of a running host, in a standard module of
' 32-bit and 64-bit Office alike (File > Import File...). The host is found by the title
' of its main window, the kit's sample host's here, or by the handle massprop-query --list
' prints. Run PrintNewestArea; the answers go to the Immediate window.

' The kit's bin\ folder, which holds massprop.dll and massprop64.dll.
Private Const KIT_BIN As String = "C:\massprop\bin\"

#If VBA7 Then
Private Declare PtrSafe Function LoadLibraryW Lib "kernel32" (ByVal lpLibFileName As LongPtr) As LongPtr
Private Declare PtrSafe Function FindWindowW Lib "user32" _
    (ByVal lpClassName As LongPtr, ByVal lpWindowName As LongPtr) As LongPtr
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
Private Declare Function LoadLibraryW Lib "kernel32" (ByVal lpLibFileName As Long) As Long
Private Declare Function FindWindowW Lib "user32" _
    (ByVal lpClassName As Long, ByVal lpWindowName As Long) As Long
Private Const MASSPROP_DLL As String = "massprop.dll"
Private Declare Function GetMassProp Lib "massprop.dll" _
    (ByVal hwndParent As Long, ByVal kind As Long) As Double
#End If

Public Sub PrintNewestArea()
#If VBA7 Then
    Dim hwndHost As LongPtr
#Else
    Dim hwndHost As Long
#End If
    Dim dll As String, title As String
    ' Loaded by its full path first, the bare name of the Declare finds the loaded one,
    ' wherever the workbook or the current folder are.
    dll = KIT_BIN & MASSPROP_DLL
    If LoadLibraryW(StrPtr(dll)) = 0 Then
        MsgBox "cannot load " & dll
        Exit Sub
    End If
    ' The host's main window by its title; or the handle massprop-query --list prints:
    ' hwndHost = &H1C002C
    title = "MassProp Sample Host"
    hwndHost = FindWindowW(0, StrPtr(title))
    If hwndHost = 0 Then
        MsgBox "no window """ & title & """"
        Exit Sub
    End If
    Debug.Print "area", GetMassProp(hwndHost, 1)
    Debug.Print "volume", GetMassProp(hwndHost, 4)
End Sub
