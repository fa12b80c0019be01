#include "host/call_budget.h"

// A build of the DLL for a test may give a call less time, so that what outlasts the
// budget can be shown without waiting it out (massprop_dll's DEFINITIONS).
#ifdef MASSPROP_TEST_CALL_BUDGET_MS
constexpr DWORD CALL_BUDGET_MS = MASSPROP_TEST_CALL_BUDGET_MS;
#else
constexpr DWORD CALL_BUDGET_MS = HISTORY_CALL_BUDGET_MS;
#endif

CallBudget StartCallBudget() { return {GetTickCount(), HISTORY_MESSAGE_LIMIT}; }

// Unsigned differences keep this right across GetTickCount's wrap after 49.7 days.
DWORD RemainingMs(const CallBudget& budget) {
  const DWORD elapsed = GetTickCount() - budget.startTicks;
  return elapsed < CALL_BUDGET_MS ? CALL_BUDGET_MS - elapsed : 0;
}
