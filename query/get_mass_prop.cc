#include "include/massprop.h"
#include "query/answer_query.h"

extern "C" double WINAPI GetMassProp(HWND hwndParent, unsigned int kind) {
  const QueryAnswer answer = AnswerQuery(hwndParent, static_cast<uint32_t>(kind), nullptr);
  // Last, after every call that may set it: the caller reads why from here.
  SetLastError(answer.lastError);
  return answer.value;
}
