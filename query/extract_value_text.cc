#include "query/extract_value_text.h"

#include <cstring>

#include "query/find_substring.h"
#include "query/transcript.h"

namespace {

struct Label {
  const char* text;
  int32_t offset;  // label length plus the one separating byte that is skipped
};

// Indexed by kind - 1; a null text marks a kind with a fixed answer.
constexpr Label kLabels[6] = {
    {"Area =", 7},   {"Area Centroid =", 16}, {nullptr, 0},
    {"Volume =", 9}, {nullptr, 0},            {nullptr, 0},
};
constexpr char kFixed[6] = {0, 0, '3', 0, '5', '6'};

}  // namespace

void ExtractValueText(const char* transcript, int32_t length, uint32_t kind,
                      char* numberText) {
  if (length < 0) length = 0;
  const int32_t anchor = FindLastSubstring(transcript, "(", length);
  // Unsigned wrap sends kind 0 above 5 too.
  if (kind - 1u > 5u) return;
  const Label& label = kLabels[kind - 1];
  if (label.text == nullptr) {
    numberText[0] = kFixed[kind - 1];
    numberText[1] = '\0';
    return;
  }
  const int32_t p = FindLastSubstring(transcript, label.text, length);
  // 0 means "at 0" or "nowhere"; only a real label may give an answer.
  const auto m = static_cast<int32_t>(std::strlen(label.text));
  if (p == 0 && (length < m || std::memcmp(transcript, label.text, static_cast<size_t>(m)) != 0))
    return;
  const int32_t start = p + label.offset;
  if (start >= length) return;
  // A last "(" before the number (or none at all) must not cost the number: the text
  // then runs to the end of the transcript.
  const int32_t end = anchor >= start ? anchor : length;
  int32_t n = end - start;
  if (n > NUMBER_TEXT_CAPACITY - 1) n = NUMBER_TEXT_CAPACITY - 1;
  std::memcpy(numberText, transcript + start, static_cast<size_t>(n));
  numberText[n] = '\0';
}
