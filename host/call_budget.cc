#include "host/call_budget.h"

CallBudget StartCallBudget() { return {GetTickCount(), HISTORY_MESSAGE_LIMIT}; }

// Unsigned differences keep this right across GetTickCount's wrap after 49.7 days.
DWORD RemainingMs(const CallBudget& budget) {
  const DWORD elapsed = GetTickCount() - budget.startTicks;
  return elapsed < HISTORY_CALL_BUDGET_MS ? HISTORY_CALL_BUDGET_MS - elapsed : 0;
}
