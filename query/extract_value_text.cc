#include "query/extract_value_text.h"

#include <cstring>

#include "query/find_substring.h"
#include "query/scan_number.h"
#include "query/transcript.h"

namespace {

// What a kind answers: the number after its label, or a fixed digit.
struct Kind {
  const char* label;  // null for a kind with a fixed answer
  char fixed;
};

// Indexed by kind - 1.
constexpr Kind kKinds[6] = {
    {"Area =", 0},   {"Area Centroid =", 0}, {nullptr, '3'},
    {"Volume =", 0}, {nullptr, '5'},         {nullptr, '6'},
};

}  // namespace

const char* LabelOfKind(uint32_t kind) {
  // Unsigned wrap sends kind 0 above 5 too.
  return kind - 1u > 5u ? nullptr : kKinds[kind - 1].label;
}

ValueText ExtractValueText(const char* transcript, int32_t length, uint32_t kind,
                           char* numberText) {
  if (length < 0) length = 0;
  const int32_t anchor = FindLastSubstring(transcript, "(", length);  // -1: none
  // Unsigned wrap sends kind 0 above 5 too.
  if (kind - 1u > 5u) return ValueText::kNoKind;
  const Kind& k = kKinds[kind - 1];
  if (k.label == nullptr) {
    numberText[0] = k.fixed;
    numberText[1] = '\0';
    return ValueText::kFixed;
  }
  // Only a real label may give an answer.
  const int32_t p = FindLastSubstring(transcript, k.label, length);
  if (p < 0) return ValueText::kNoLabel;
  // The one byte after the label is skipped too.
  const int32_t start = p + static_cast<int32_t>(std::strlen(k.label)) + 1;
  if (start >= length) return ValueText::kAfterLabel;
  // A last "(" before the number (or none at all) must not cost the number: the text
  // then runs to the end of the transcript.
  const int32_t end = anchor >= start ? anchor : length;
  int32_t n = end - start;
  if (n > NUMBER_TEXT_CAPACITY - 1) {
    // A number that runs on past the cut would lose digits or its exponent and still
    // read as a plausible value: no answer instead.
    if (ScanNumber(transcript + start, n).end > NUMBER_TEXT_CAPACITY - 1) {
      return ValueText::kTooLong;
    }
    n = NUMBER_TEXT_CAPACITY - 1;
  }
  std::memcpy(numberText, transcript + start, static_cast<size_t>(n));
  numberText[n] = '\0';
  return ValueText::kAfterLabel;
}
