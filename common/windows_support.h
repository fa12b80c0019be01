#ifndef MASSPROP_COMMON_WINDOWS_SUPPORT_H_
#define MASSPROP_COMMON_WINDOWS_SUPPORT_H_
// Small helpers that the project's Windows programs share.

#include <windows.h>

#include <memory>
#include <string>

/// A kernel handle that closes itself; null and INVALID_HANDLE_VALUE are never closed.
struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

/// The folder of the running program, with its trailing backslash.
std::wstring ProgramFolder();
std::string ProgramFolderA();

/// The system's text for |error| on one line, with its number: "text (error N)", or
/// "no system text (error N)". Its inserts ("%1": a file's name, in "Bad EXE format for
/// %1") are |insert|; with none given they are left out.
std::string ErrorText(DWORD error, const std::string& insert = "");

// The callback for EnumWindows: on i386 a lambda would not have its calling convention.
template <typename Visit>
BOOL CALLBACK VisitTopLevelWindow(HWND hwnd, LPARAM visit) {
  return (*reinterpret_cast<Visit*>(visit))(hwnd) ? TRUE : FALSE;
}

/// Calls |visit(hwnd)| for each top-level window in Z order while it answers true.
template <typename Visit>
void ForEachTopLevelWindow(Visit visit) {
  EnumWindows(VisitTopLevelWindow<Visit>, reinterpret_cast<LPARAM>(&visit));
}

#endif  // MASSPROP_COMMON_WINDOWS_SUPPORT_H_
