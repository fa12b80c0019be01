#include "tools/massprop-query/find_host_window.h"

namespace {

BOOL CALLBACK TakeHostWindow(HWND hwnd, LPARAM found) {
  // FindWindowExA: first direct child of |hwnd| with that class and title, null if none.
  if (FindWindowExA(hwnd, nullptr, "AfxControlBar42", "Command") == nullptr) return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;  // stops the enumeration; EnumWindows then reports FALSE, which is no error
}

}  // namespace

HWND FindHostWindow() {
  HWND found = nullptr;
  // EnumWindows: calls back once per top-level window, in Z order, until the callback
  // answers FALSE.
  EnumWindows(TakeHostWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}
