#ifndef MASSPROP_HOST_LOCATE_COMMAND_HISTORY_H_
#define MASSPROP_HOST_LOCATE_COMMAND_HISTORY_H_

#include <windows.h>

/// Which windows a lookup found, for a person asking why a call answered as it did: the
/// chain tried last, floating when |outer| is set; null links where it ended.
struct HistoryLookup {
  HWND outer = nullptr;  // the floating bar's top-level "Command" window
  HWND bar = nullptr;
  HWND pane = nullptr;
  HWND history = nullptr;
};

/// The host's command-history control: found under |hwndParent| (docked command bar) or
/// else under the top-level "Command" window (floating bar) of the process that owns
/// |hwndParent|; null when neither holds one, and when |hwndParent| names no window. Only
/// a null |hwndParent| takes a top-level bar, or the first top-level "Command" window of
/// any process.
HWND LocateCommandHistory(HWND hwndParent, HistoryLookup* lookup = nullptr);

#endif  // MASSPROP_HOST_LOCATE_COMMAND_HISTORY_H_
