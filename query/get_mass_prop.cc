#include "include/massprop.h"
#include "query/answer_query.h"

extern "C" double WINAPI GetMassProp(HWND hwndParent, unsigned int kind) {
  return AnswerQuery(hwndParent, static_cast<uint32_t>(kind), nullptr);
}
