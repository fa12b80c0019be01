#ifndef MASSPROP_TOOLS_MASSPROP_QUERY_EXPLAIN_QUERY_H_
#define MASSPROP_TOOLS_MASSPROP_QUERY_EXPLAIN_QUERY_H_

#include <windows.h>

#include <cstdint>
#include <string>

/// Asks |kind| under |hwndParent| with the library's own code, linked in, and tells in
/// plain lines what the call saw, step by step, up to its answer. |how| says where the
/// window came from.
std::string ExplainQuery(HWND hwndParent, const char* how, uint32_t kind);

#endif  // MASSPROP_TOOLS_MASSPROP_QUERY_EXPLAIN_QUERY_H_
