#include "include/massprop.h"
#include "query/answer_query.h"
#include "query/kinds.h"

// The header's constants are the kinds' numbers: a kind added to the list fails to build
// here until the header names it.
#define MASSPROP_CHECK_CONSTANT(number, constant, ...) \
  static_assert(constant == number, #constant " in massprop.h is not its kind's number");
MASSPROP_KINDS(MASSPROP_CHECK_CONSTANT)
#undef MASSPROP_CHECK_CONSTANT

extern "C" double WINAPI GetMassProp(HWND hwndParent, unsigned int kind) {
  const QueryAnswer answer = AnswerQuery(hwndParent, static_cast<uint32_t>(kind), nullptr);
  // Last, after every call that may set it: the caller reads why from here.
  SetLastError(answer.lastError);
  return answer.value;
}
