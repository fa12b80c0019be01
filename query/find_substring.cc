// The first match from a position on, for a caller that walks the matches forward. A
// unit of its own: the DLL searches only for last matches and links none of it.
#include "query/find_substring.h"

#include <cstdint>
#include <cstring>

int32_t FindSubstring(const char* text, const char* pattern, int32_t textLength,
                      int32_t start) {
  if (start < 0) start = 0;
  const int32_t m = static_cast<int32_t>(std::strlen(pattern));
  if (m == 0 || start >= textLength || m > textLength - start) return -1;
  // A match must begin at or before last, so that all m bytes lie below textLength.
  const int32_t last = textLength - m;
  int32_t c = start;
  while (c <= last) {
    const void* hit = std::memchr(text + c, pattern[0], static_cast<size_t>(last - c + 1));
    if (hit == nullptr) return -1;
    c = static_cast<int32_t>(static_cast<const char*>(hit) - text);
    if (std::memcmp(text + c + 1, pattern + 1, static_cast<size_t>(m - 1)) == 0) return c;
    ++c;
  }
  return -1;
}
