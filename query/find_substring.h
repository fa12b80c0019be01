#ifndef MASSPROP_QUERY_FIND_SUBSTRING_H_
#define MASSPROP_QUERY_FIND_SUBSTRING_H_

#include <cstdint>

/// Position of the first match of |pattern| (NUL-terminated, at least one byte) that
/// begins at or after |start| and lies wholly below |textLength|; -1 when there is none.
/// Reads no byte of |text| at or past |textLength|.
int32_t FindSubstring(const char* text, const char* pattern, int32_t textLength,
                      int32_t start);

/// Position of the last match of |pattern| within the first |textLength| bytes of
/// |text|; 0 when there is none, the same as a match at position 0.
int32_t FindLastSubstring(const char* text, const char* pattern, int32_t textLength);

/// As FindLastSubstring, but -1 when there is no match, so that one at 0 stands apart.
int32_t FindLastMatch(const char* text, const char* pattern, int32_t textLength);

#endif  // MASSPROP_QUERY_FIND_SUBSTRING_H_
