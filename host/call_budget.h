#ifndef MASSPROP_HOST_CALL_BUDGET_H_
#define MASSPROP_HOST_CALL_BUDGET_H_

#include <windows.h>

#include "host/limits.h"

/// What one call has left to spend on the host: HISTORY_CALL_BUDGET_MS from its start,
/// and HISTORY_MESSAGE_LIMIT messages.
struct CallBudget {
  DWORD startTicks;  // GetTickCount() when the call began
  int messagesLeft;
};

/// A budget whose time runs from now, with every message still to send.
CallBudget StartCallBudget();

/// Milliseconds left of |budget|; 0 when spent.
DWORD RemainingMs(const CallBudget& budget);

#endif  // MASSPROP_HOST_CALL_BUDGET_H_
