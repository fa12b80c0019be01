#ifndef MASSPROP_QUERY_TRANSCRIPT_H_
#define MASSPROP_QUERY_TRANSCRIPT_H_

#include <cstdint>

/// Size in bytes of the per-call buffer that holds the command-history text.
constexpr int32_t TRANSCRIPT_CAPACITY = 65000;

/// Size in bytes of the per-call buffer that holds the number text:
/// at most 79 bytes of text and a terminating zero.
constexpr int32_t NUMBER_TEXT_CAPACITY = 80;

#endif  // MASSPROP_QUERY_TRANSCRIPT_H_
