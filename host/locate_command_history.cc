#include "host/locate_command_history.h"

#include "host/window_names.h"

namespace {

// The history control of the command bar that is a direct child of |hwndBarParent|.
// A link that finds nothing ends the chain: passing its null on would make the next
// lookup search all top-level windows and read some other program's window.
HWND FindHistoryBelow(HWND hwndBarParent, HistoryLookup* lookup) {
  // A parent that names no window finds nothing: a stale handle ends the chain here.
  lookup->bar = FindWindowExA(hwndBarParent, nullptr, HOST_BAR_CLASS, HOST_COMMAND_TITLE);
  if (lookup->bar == nullptr) return nullptr;
  lookup->pane = FindWindowExA(lookup->bar, nullptr, HOST_PANE_CLASS, HOST_COMMAND_TITLE);
  if (lookup->pane == nullptr) return nullptr;
  lookup->history = FindWindowExA(lookup->pane, nullptr, HOST_HISTORY_CLASS, nullptr);
  return lookup->history;
}

// The floating bar's top-level "Command" window of the host that owns |hwndParent|: other
// hosts, and other programs' windows of that class, have one too. Null when |hwndParent|
// names no window, as there is then no host to follow.
HWND FindOuterOfHost(HWND hwndParent) {
  DWORD hostProcess = 0;
  if (GetWindowThreadProcessId(hwndParent, &hostProcess) == 0) return nullptr;
  // Each search goes on from the one after |hwndOuter|.
  for (HWND hwndOuter =
           FindWindowExA(nullptr, nullptr, HOST_OUTER_CLASS, HOST_COMMAND_TITLE);
       hwndOuter != nullptr; hwndOuter = FindWindowExA(nullptr, hwndOuter, HOST_OUTER_CLASS,
                                                       HOST_COMMAND_TITLE)) {
    DWORD process = 0;
    GetWindowThreadProcessId(hwndOuter, &process);
    if (process == hostProcess) return hwndOuter;
  }
  return nullptr;
}

}  // namespace

HWND LocateCommandHistory(HWND hwndParent, HistoryLookup* lookup) {
  HistoryLookup unused;
  if (lookup == nullptr) lookup = &unused;
  *lookup = HistoryLookup();
  // A docked bar sits under the caller's window; a null one asks for a top-level bar.
  const HWND hwndDocked = FindHistoryBelow(hwndParent, lookup);
  if (hwndDocked != nullptr) return hwndDocked;
  // A floating bar sits under its host's top-level "Command" window. With no window to
  // follow, the first such window stands for the host (FindWindowA: the first top-level
  // match or null).
  const HWND hwndOuter = hwndParent == nullptr
                             ? FindWindowA(HOST_OUTER_CLASS, HOST_COMMAND_TITLE)
                             : FindOuterOfHost(hwndParent);
  if (hwndOuter == nullptr) return nullptr;
  *lookup = HistoryLookup();
  lookup->outer = hwndOuter;
  return FindHistoryBelow(hwndOuter, lookup);
}
