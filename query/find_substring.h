#ifndef MASSPROP_QUERY_FIND_SUBSTRING_H_
#define MASSPROP_QUERY_FIND_SUBSTRING_H_

#include <cstdint>

/// Position of the first match of |pattern| (NUL-terminated, at least one byte) that
/// begins at or after |start| and lies wholly below |textLength|; -1 when there is none.
/// Reads no byte of |text| at or past |textLength|.
int32_t FindSubstring(const char* text, const char* pattern, int32_t textLength,
                      int32_t start);

/// Position of the last match of |pattern| (NUL-terminated, at least one byte) that lies
/// wholly below |textLength|; -1 when there is none. Reads no byte of |text| at or past
/// |textLength|.
int32_t FindLastSubstring(const char* text, const char* pattern, int32_t textLength);

#endif  // MASSPROP_QUERY_FIND_SUBSTRING_H_
