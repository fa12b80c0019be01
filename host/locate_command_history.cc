#include "host/locate_command_history.h"

#include "host/window_names.h"

namespace {

// Under Wine a null parent's search lists the message-only windows too, any program's,
// which Windows never does: a window whose parent is the message-only root is no
// top-level window, and never a host's.
bool IsTopLevel(HWND hwnd) { return GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow(); }

// The first top-level window of |className| titled "Command" after |hwndAfter| (null:
// from the first); null when none.
HWND NextTopLevel(HWND hwndAfter, const char* className) {
  HWND hwnd = hwndAfter;
  do {
    hwnd = FindWindowExA(nullptr, hwnd, className, HOST_COMMAND_TITLE);
  } while (hwnd != nullptr && !IsTopLevel(hwnd));
  return hwnd;
}

// The history control of the command bar that is a direct child of |hwndBarParent|.
// A link that finds nothing ends the chain: passing its null on would make the next
// lookup search all top-level windows and read some other program's window.
HWND FindHistoryBelow(HWND hwndBarParent, HistoryLookup* lookup) {
  lookup->bar =
      hwndBarParent == nullptr
          ? NextTopLevel(nullptr, HOST_BAR_CLASS)
          : FindWindowExA(hwndBarParent, nullptr, HOST_BAR_CLASS, HOST_COMMAND_TITLE);
  if (lookup->bar == nullptr) return nullptr;
  lookup->pane = FindWindowExA(lookup->bar, nullptr, HOST_PANE_CLASS, HOST_COMMAND_TITLE);
  if (lookup->pane == nullptr) return nullptr;
  lookup->history = FindWindowExA(lookup->pane, nullptr, HOST_HISTORY_CLASS, nullptr);
  return lookup->history;
}

// The history control below the first top-level "Command" window of |hostProcess| (0:
// of any process) that holds one. Other hosts, and other programs' windows of that class,
// have such windows too, and a host may have some that hold no bar. Each window costs a
// lookup in a list that may be long: the walk ends when the call's time is spent.
HWND FindFloatingHistory(DWORD hostProcess, HistoryLookup* lookup,
                         const CallBudget& budget) {
  // With no process to follow, FindWindowA stands for the first top-level match.
  HWND hwndOuter = hostProcess == 0 ? FindWindowA(HOST_OUTER_CLASS, HOST_COMMAND_TITLE)
                                    : FindWindowExA(nullptr, nullptr, HOST_OUTER_CLASS,
                                                    HOST_COMMAND_TITLE);
  if (hwndOuter != nullptr && !IsTopLevel(hwndOuter)) {
    hwndOuter = NextTopLevel(hwndOuter, HOST_OUTER_CLASS);
  }
  for (; hwndOuter != nullptr; hwndOuter = NextTopLevel(hwndOuter, HOST_OUTER_CLASS)) {
    if (RemainingMs(budget) == 0) {
      lookup->spent = true;
      return nullptr;
    }
    DWORD process = 0;
    if (hostProcess != 0) GetWindowThreadProcessId(hwndOuter, &process);
    if (process != hostProcess) continue;
    *lookup = HistoryLookup();
    lookup->outer = hwndOuter;
    const HWND hwndHistory = FindHistoryBelow(hwndOuter, lookup);
    if (hwndHistory != nullptr) return hwndHistory;
  }
  return nullptr;
}

}  // namespace

HWND LocateCommandHistory(HWND hwndParent, HistoryLookup* lookup,
                          const CallBudget* budget) {
  HistoryLookup unused;
  if (lookup == nullptr) lookup = &unused;
  *lookup = HistoryLookup();
  CallBudget own;
  if (budget == nullptr) {
    own = StartCallBudget();
    budget = &own;
  }
  // HWND_MESSAGE names no window, but as a parent it makes the lookups search the
  // message-only windows, any program's. A 64-bit value whose low 32 bits are zero names
  // no window either, but the window system takes it for null, which would search the
  // desktop. Every other handle that names no window finds nothing below it.
  if (hwndParent == HWND_MESSAGE) return nullptr;
  const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(hwndParent);
  if (value != 0 && (value & 0xFFFFFFFFu) == 0) return nullptr;
  // A docked bar sits under the caller's window; a null one asks for a top-level bar.
  const HWND hwndDocked = FindHistoryBelow(hwndParent, lookup);
  if (hwndDocked != nullptr) return hwndDocked;
  // A floating bar sits under its host's top-level "Command" window. A window that
  // names none has no host to follow.
  DWORD hostProcess = 0;
  if (hwndParent != nullptr && GetWindowThreadProcessId(hwndParent, &hostProcess) == 0) {
    return nullptr;
  }
  return FindFloatingHistory(hostProcess, lookup, *budget);
}
