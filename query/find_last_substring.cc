#include "query/find_substring.h"

#include <cstdint>
#include <cstring>

#include "query/last_byte.h"

int32_t FindLastSubstring(const char* text, const char* pattern, int32_t textLength) {
  const int32_t m = static_cast<int32_t>(std::strlen(pattern));
  if (m == 0 || textLength < m) return -1;
  // The last match is the one that begins furthest in; searching back from the end finds
  // it without walking the whole text, overlapping matches included. Candidates are found
  // by the pattern's last byte, which near-matches ("Area Area Are") rarely have.
  const auto* ends = reinterpret_cast<const unsigned char*>(text) + (m - 1);
  const auto last = static_cast<unsigned char>(pattern[m - 1]);
  int32_t count = textLength - m + 1;  // candidate starts lie below count
  while (count > 0) {
    const int32_t c = LastByte(ends, count, last);
    if (c < 0) return -1;
    if (std::memcmp(text + c, pattern, static_cast<size_t>(m - 1)) == 0) return c;
    count = c;
  }
  return -1;
}
