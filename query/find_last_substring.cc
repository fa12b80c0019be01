#include "query/find_substring.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

/// Last position below |length| that holds |c|, or -1. Portable stand-in for memrchr,
/// which not every C runtime has; 32 bytes a step with SSE2 (every x86-64), else eight,
/// so that a text without the byte, or with it only near the start, still costs little.
int32_t LastByte(const unsigned char* s, int32_t length, unsigned char c) {
  int32_t i = length;
#if defined(__SSE2__)
  const __m128i pattern = _mm_set1_epi8(static_cast<char>(c));
  while (i >= 32) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i - 32));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i - 16));
    const auto lowHits =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, pattern)));
    const auto highHits =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, pattern)));
    const uint32_t hits = highHits << 16 | lowHits;  // bit k: byte i - 32 + k
    if (hits != 0) return i - 1 - __builtin_clz(hits);
    i -= 32;
  }
#else
  const uint64_t ones = 0x0101010101010101u;
  const uint64_t highs = 0x8080808080808080u;
  const uint64_t pattern = ones * c;
  while (i >= 8) {
    uint64_t word;
    std::memcpy(&word, s + i - 8, 8);
    uint64_t x = word ^ pattern;
    // Nonzero exactly when some byte of x is zero, i.e. some byte equals c.
    if (((x - ones) & ~x & highs) != 0) break;
    i -= 8;
  }
#endif
  while (i > 0) {
    --i;
    if (s[i] == c) return i;
  }
  return -1;
}

}  // namespace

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
