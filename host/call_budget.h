#ifndef MASSPROP_HOST_CALL_BUDGET_H_
#define MASSPROP_HOST_CALL_BUDGET_H_

#include <windows.h>

/// Milliseconds that one call may spend on the host, its window lookups and its messages
/// together, before the host counts as unanswered.
constexpr DWORD HISTORY_CALL_BUDGET_MS = 5000;

/// Messages one call may send to the control, whatever it answers.
constexpr int HISTORY_MESSAGE_LIMIT = 64;

/// What one call has left to spend on the host.
struct CallBudget {
  DWORD startTicks;  // GetTickCount() when the call began
  int messagesLeft;
};

/// A budget whose time runs from now.
CallBudget StartCallBudget();

/// Milliseconds left of |budget|; 0 when spent.
DWORD RemainingMs(const CallBudget& budget);

#endif  // MASSPROP_HOST_CALL_BUDGET_H_
