#ifndef MASSPROP_QUERY_EXTRACT_VALUE_TEXT_H_
#define MASSPROP_QUERY_EXTRACT_VALUE_TEXT_H_

#include <cstdint>

/// Why the number text for a kind is what it is.
enum class ValueText {
  kNoKind,             ///< no such kind: empty
  kFixed,              ///< a kind whose answer is fixed: its digit
  kNoLabel,            ///< the kind's label is not in the text: empty
  kNothingAfterLabel,  ///< the label (and the byte after it) ends the text: empty
  kAfterLabel,  ///< what follows the label, up to the last "(" (empty when one follows)
  kTooLong,     ///< the number after the label runs on past the 79 bytes kept: empty
};

/// What ExtractValueText found on its way to the number text, as positions in the text
/// read; for the trace and the last error, which then need not search again.
struct ValueTextFound {
  ValueText why = ValueText::kNoKind;
  /// The last "(" of the whole text, which ends the number text; -1 when there is none.
  int32_t lastParen = -1;
  /// The kind's last label; -1 when it has none there, or the kind has no label.
  int32_t label = -1;
  /// The byte right after the label, which the number text starts after (the host always
  /// writes a space there); -1 when no byte follows the label.
  int skipped = -1;
  /// Bytes of the number text that the number at its start spans, leading white space
  /// and sign included; 0 when no number stands there.
  int32_t numberEnd = 0;
};

/// Writes the number text for |kind| into |numberText| (NUMBER_TEXT_CAPACITY bytes,
/// zero-filled by the caller), reading only the first |length| bytes of |transcript|.
/// A kind with a label copies at most 79 bytes that follow its last label; a fixed kind
/// writes its digit. A missing label, a number at the text's start that runs on past
/// those 79 bytes, and every other kind leave the text empty.
ValueTextFound ExtractValueText(const char* transcript, int32_t length, uint32_t kind,
                                char* numberText);

/// The label whose last occurrence |kind| reads the number after; null for the kinds
/// that answer without the transcript.
const char* LabelOfKind(uint32_t kind);

#endif  // MASSPROP_QUERY_EXTRACT_VALUE_TEXT_H_
