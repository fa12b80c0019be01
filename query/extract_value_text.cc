#include "query/extract_value_text.h"

#include <cstring>

#include "host/limits.h"
#include "query/find_substring.h"
#include "query/kinds.h"
#include "query/scan_number.h"

const char* LabelOfKind(uint32_t kind) {
  const KindInfo* k = FindKind(kind);
  return k != nullptr ? k->label : nullptr;
}

ValueTextFound ExtractValueText(const char* transcript, int32_t length, uint32_t kind,
                                char* numberText) {
  if (length < 0) length = 0;
  ValueTextFound found;
  // Searched before the kind is looked at, and for every kind: each call does the same
  // work on the history, whatever it asks.
  found.lastParen = FindLastSubstring(transcript, "(", length);
  const KindInfo* k = FindKind(kind);
  if (k == nullptr) return found;
  if (k->label == nullptr) {
    // A fixed answer goes through a number text as a read one does: every kind's answer
    // is ConvertNumberText's, and the trace shows what it converted.
    numberText[0] = k->fixed;
    numberText[1] = '\0';
    found.why = ValueText::kFixed;
    found.numberEnd = 1;
    return found;
  }
  // Only a real label may give an answer.
  found.label = FindLastSubstring(transcript, k->label, length);
  if (found.label < 0) {
    found.why = ValueText::kNoLabel;
    return found;
  }
  // The one byte after the label is skipped too.
  const int32_t after = found.label + static_cast<int32_t>(std::strlen(k->label));
  if (after < length) found.skipped = static_cast<unsigned char>(transcript[after]);
  const int32_t start = after + 1;
  if (start >= length) {
    found.why = ValueText::kNothingAfterLabel;
    return found;
  }
  // The text runs to the last "(" of the whole history, not to the first one after the
  // label, as the library has always cut it: the conversion reads only the number at
  // the text's start, so where the text ends decides only how much of it is kept, and
  // whether a long number fits. A last "(" before the number (or none at all) must not
  // cost the number: the text then runs to the end of the transcript.
  const int32_t end = found.lastParen >= start ? found.lastParen : length;
  int32_t n = end - start;
  const NumberScan scan = ScanNumber(transcript + start, n);
  if (n > NUMBER_TEXT_CAPACITY - 1) {
    // A number that runs on past the cut would lose digits or its exponent and still
    // read as a plausible value: no answer instead.
    if (scan.end > NUMBER_TEXT_CAPACITY - 1) {
      found.why = ValueText::kTooLong;
      return found;
    }
    n = NUMBER_TEXT_CAPACITY - 1;
  }
  std::memcpy(numberText, transcript + start, static_cast<size_t>(n));
  numberText[n] = '\0';
  found.why = ValueText::kAfterLabel;
  found.numberEnd = scan.end;
  return found;
}
