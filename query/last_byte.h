#ifndef MASSPROP_QUERY_LAST_BYTE_H_
#define MASSPROP_QUERY_LAST_BYTE_H_
// The backward byte search of FindLastSubstring: a portable stand-in for memrchr, which not
// every C runtime has. It takes many bytes a step, so that a text without the byte, or
// with it only near the start, still costs little: 32 with SSE2 (every x86-64), else
// eight. Both steps are here, inline, so that the native tests run each while a build
// compiles only the one LastByte takes.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/// The bytes below |i| one at a time: the last position below |i| that holds |c|, or -1.
inline int32_t LastByteOneByOne(const unsigned char* s, int32_t i, unsigned char c) {
  while (i > 0) {
    --i;
    if (s[i] == c) return i;
  }
  return -1;
}

/// Last position below |length| that holds |c|, or -1; eight bytes a step.
inline int32_t LastByteByWords(const unsigned char* s, int32_t length, unsigned char c) {
  const uint64_t ones = 0x0101010101010101u;
  const uint64_t highs = 0x8080808080808080u;
  const uint64_t pattern = ones * c;
  int32_t i = length;
  while (i >= 8) {
    uint64_t word;
    std::memcpy(&word, s + i - 8, 8);
    const uint64_t x = word ^ pattern;
    // Nonzero exactly when some byte of x is zero, i.e. some byte equals c.
    if (((x - ones) & ~x & highs) != 0) break;
    i -= 8;
  }
  return LastByteOneByOne(s, i, c);
}

#if defined(__SSE2__)
/// Last position below |length| that holds |c|, or -1; 32 bytes a step.
inline int32_t LastByteSse2(const unsigned char* s, int32_t length, unsigned char c) {
  const __m128i pattern = _mm_set1_epi8(static_cast<char>(c));
  int32_t i = length;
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
  return LastByteOneByOne(s, i, c);
}
#endif

/// Last position below |length| that holds |c|, or -1: the widest step the build has.
inline int32_t LastByte(const unsigned char* s, int32_t length, unsigned char c) {
#if defined(__SSE2__)
  return LastByteSse2(s, length, c);
#else
  return LastByteByWords(s, length, c);
#endif
}

#endif  // MASSPROP_QUERY_LAST_BYTE_H_
