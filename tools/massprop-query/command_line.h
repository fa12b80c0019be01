#ifndef MASSPROP_TOOLS_MASSPROP_QUERY_COMMAND_LINE_H_
#define MASSPROP_TOOLS_MASSPROP_QUERY_COMMAND_LINE_H_

#include <cstdint>

/// True when |text| is a query kind: one or more decimal digits, nothing else, at most
/// 4294967295; the value goes to |*kind|. No sign, no space, no locale.
bool ParseKind(const char* text, uint32_t* kind);

/// True when |text| names a window handle: "0x" or "0X" and one or more hex digits, or
/// decimal digits alone, at most 0xFFFFFFFF; the value goes to |*handle|.
bool ParseWindowHandle(const char* text, uint32_t* handle);

#endif  // MASSPROP_TOOLS_MASSPROP_QUERY_COMMAND_LINE_H_
