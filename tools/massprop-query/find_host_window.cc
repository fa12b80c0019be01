/*
 * Walks the top-level windows until the callback returns false, which it does at the first one
 * that matches.
 */
#include "tools/massprop-query/find_host_window.h"

#include "common/windows_support.h"
#include "host/window_names.h"

HWND FindHostWindow() {
  HWND found = nullptr;
  ForEachTopLevelWindow([&](HWND hwnd) {
    if (FindWindowExA(hwnd, nullptr, HOST_BAR_CLASS, HOST_COMMAND_TITLE) == nullptr)
      return true;
    found = hwnd;
    return false;
  });
  return found;
}
