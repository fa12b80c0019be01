#ifndef MASSPROP_QUERY_EXTRACT_VALUE_TEXT_H_
#define MASSPROP_QUERY_EXTRACT_VALUE_TEXT_H_

#include <cstdint>

/// What the number text for a kind came from.
enum class ValueText {
  kNoKind,      ///< no such kind: empty
  kFixed,       ///< a kind whose answer is fixed: its digit
  kNoLabel,     ///< the kind's label is not in the text: empty
  kAfterLabel,  ///< what follows the last label (empty when nothing does)
  kTooLong,     ///< the number after the label runs on past the 79 bytes kept: empty
};

/// Writes the number text for |kind| into |numberText| (NUMBER_TEXT_CAPACITY bytes,
/// zero-filled by the caller), reading only the first |length| bytes of |transcript|.
/// Kinds 1, 2 and 4 copy at most 79 bytes that follow the last label; 3, 5 and 6 write
/// their fixed digit. A missing label, a number at the text's start that runs on past
/// those 79 bytes, and every other kind leave the text empty.
ValueText ExtractValueText(const char* transcript, int32_t length, uint32_t kind,
                           char* numberText);

/// The label whose last occurrence |kind| reads the number after; null for the kinds
/// that answer without the transcript.
const char* LabelOfKind(uint32_t kind);

#endif  // MASSPROP_QUERY_EXTRACT_VALUE_TEXT_H_
