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

/// The name of a code GetMassProp leaves as the thread's last error ("ERROR_NOT_FOUND"),
/// and what it means for the answer; "?" and null for a code it never leaves.
const char* LastErrorName(DWORD code);
const char* LastErrorMeaning(DWORD code);

/// True when the byte right after |trace|'s label, which every read skips because the
/// host always writes a space there, is not white space: the number lost its first
/// character to the skip.
bool SkippedANonSpace(const QueryTrace& trace);

#endif  // MASSPROP_TOOLS_MASSPROP_QUERY_EXPLAIN_QUERY_H_
