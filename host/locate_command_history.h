#ifndef MASSPROP_HOST_LOCATE_COMMAND_HISTORY_H_
#define MASSPROP_HOST_LOCATE_COMMAND_HISTORY_H_

#include <windows.h>

#include "host/call_budget.h"

/// Which windows a lookup found, for a person asking why a call answered as it did: the
/// chain tried last, floating when |outer| is set; null links where it ended.
struct HistoryLookup {
  HWND outer = nullptr;  // the floating bar's top-level "Command" window
  HWND bar = nullptr;
  HWND pane = nullptr;
  HWND history = nullptr;
  bool spent = false;  // the walk over top-level windows ran out of the call's time
};

/// The host's command-history control: found under |hwndParent| (docked command bar) or
/// else under a top-level "Command" window (floating bar) of the process that owns
/// |hwndParent|, the first of them that holds one; null when none does, and when
/// |hwndParent| names no window. Only a null |hwndParent| takes a top-level bar, or the
/// first top-level "Command" window of any process that holds one. The walk over
/// top-level windows spends from |budget| (null: one that starts now) and ends with null
/// when it is spent.
HWND LocateCommandHistory(HWND hwndParent, HistoryLookup* lookup = nullptr,
                          const CallBudget* budget = nullptr);

#endif  // MASSPROP_HOST_LOCATE_COMMAND_HISTORY_H_
