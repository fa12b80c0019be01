#ifndef MASSPROP_TOOLS_MASSPROP_QUERY_EXPLAIN_QUERY_H_
#define MASSPROP_TOOLS_MASSPROP_QUERY_EXPLAIN_QUERY_H_

#include <windows.h>

#include <cstdint>
#include <string>

#include "query/answer_query.h"

/// Tells in plain lines what the query of |kind| under |hwndParent| saw, step by step, up
/// to its answer: |trace|, from the library's own code linked in (AnswerQuery). |how|
/// says where the window came from.
std::string ExplainQuery(HWND hwndParent, const char* how, uint32_t kind,
                         const QueryTrace& trace);

#endif  // MASSPROP_TOOLS_MASSPROP_QUERY_EXPLAIN_QUERY_H_
