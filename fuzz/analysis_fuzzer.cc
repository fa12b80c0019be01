// libFuzzer target over the whole analysis: any transcript bytes, any length up to
// TRANSCRIPT_CAPACITY, any kind. The transcript fills an allocation of exactly its
// length and the number text has its own 80-byte allocation, so AddressSanitizer stops
// any read or write outside them. The number text is checked against a plain
// byte-by-byte reading of the rules (a number that runs on past the 79 bytes kept gives
// an empty text), and its value against the exact big-integer reference of the tests; a
// finding aborts, which fails the run.
//
// Input: byte 0 picks the kind; bytes 1 and 2 (little-endian) ask for a length; the rest
// is the transcript, repeated to the asked length when that is longer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/limits.h"
#include "query/convert_number_text.h"
#include "query/extract_value_text.h"
#include "query/kinds.h"
#include "testing/decimal_reference.h"
#include "testing/test.h"

namespace {

// The kinds that read the transcript, from the library's table.
std::vector<uint32_t> LabelKinds() {
  std::vector<uint32_t> kinds;
  for (const KindInfo& k : KINDS)
    if (k.label != nullptr) kinds.push_back(k.number);
  return kinds;
}

uint32_t KindFrom(uint8_t b) {
  // Half the time a kind from 0 to 7 (0, the table's kinds and those just past it);
  // otherwise weight on the kinds that read the transcript, and values far outside the
  // table. The seeds' first bytes pick their kinds so.
  static const std::vector<uint32_t> labelKinds = LabelKinds();
  const uint32_t low = b & 7u;
  if ((b & 8) == 0) return low;
  if (low == 6) return 0xFFFFFFFFu;
  if (low == 7) return 0x80000001u;
  return labelKinds[low % labelKinds.size()];
}

/// Last position of |pattern| wholly within the first |length| bytes, or -1.
int32_t LastMatch(const char* text, int32_t length, const char* pattern) {
  const auto m = static_cast<int32_t>(std::strlen(pattern));
  for (int32_t p = length - m; p >= 0; --p) {
    int32_t i = 0;
    while (i < m && text[p + i] == pattern[i]) ++i;
    if (i == m) return p;
  }
  return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// How far the number at the start of the |n| bytes at |s| reaches, white space and sign
/// included, by the rules one byte at a time; 0 when no digit stands there.
int32_t NumberEnd(const char* s, int32_t n) {
  int32_t i = 0;
  while (i < n && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  int32_t digits = 0;
  bool point = false;
  for (; i < n; ++i) {
    if (IsDigit(s[i])) {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    int32_t j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < n && IsDigit(s[j])) {
      while (j < n && IsDigit(s[j])) ++j;
      i = j;
    }
  }
  return i;
}

/// The 80 bytes the number-text buffer must hold afterwards: for a kind of the table,
/// its fixed digit, or what follows its label and the byte after it.
void ExpectedNumberText(const char* transcript, int32_t length, uint32_t kind, char* out) {
  std::memset(out, 0, NUMBER_TEXT_CAPACITY);
  const KindInfo* k = kind >= 1 && kind <= KIND_COUNT ? &KINDS[kind - 1] : nullptr;
  if (k == nullptr) return;
  if (k->label == nullptr) {
    out[0] = k->fixed;
    return;
  }
  const char* label = k->label;
  const auto offset = static_cast<int32_t>(std::strlen(label)) + 1;
  const int32_t p = LastMatch(transcript, length, label);
  if (p < 0) return;  // no label, no number
  const int32_t start = p + offset;
  if (start >= length) return;
  const int32_t anchor = LastMatch(transcript, length, "(");
  const int32_t end = anchor >= start ? anchor : length;
  // A number that does not end within the 79 bytes kept is no answer.
  if (end - start > NUMBER_TEXT_CAPACITY - 1 &&
      NumberEnd(transcript + start, end - start) > NUMBER_TEXT_CAPACITY - 1) {
    return;
  }
  const int32_t n =
      end - start < NUMBER_TEXT_CAPACITY - 1 ? end - start : NUMBER_TEXT_CAPACITY - 1;
  for (int32_t i = 0; i < n; ++i) out[i] = transcript[start + i];
}

/// The number at the start of a zero-terminated text, read by the rules one byte at a
/// time and converted exactly; +0.0 when no digit stands there.
double ExpectedValue(const char* s) {
  size_t i = 0;
  while (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')) ++i;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  std::string digits;
  int64_t fraction = 0;
  bool point = false;
  for (;; ++i) {
    if (IsDigit(s[i])) {
      digits.push_back(s[i]);
      if (point) ++fraction;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits.empty()) return 0.0;
  int64_t exponent = 0;
  if (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D') {
    size_t j = i + 1;
    bool negativeExponent = false;
    if (s[j] == '+' || s[j] == '-') negativeExponent = s[j++] == '-';
    for (; IsDigit(s[j]); ++j) {
      if (exponent < 1000000000000) exponent = exponent * 10 + (s[j] - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  return ReferenceDecimalToDouble(negative, digits, exponent - fraction);
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint32_t kind = KindFrom(data[0]);
  const size_t asked = static_cast<size_t>(data[1]) | static_cast<size_t>(data[2]) << 8;
  const uint8_t* body = data + 3;
  const size_t bodySize = size - 3;
  size_t n = asked > bodySize ? asked : bodySize;
  if (n > static_cast<size_t>(TRANSCRIPT_CAPACITY))
    n = static_cast<size_t>(TRANSCRIPT_CAPACITY);
  const auto length = static_cast<int32_t>(n);

  std::unique_ptr<char[]> transcript(new char[n]);
  for (size_t i = 0; i < n; ++i) {
    transcript[i] = bodySize == 0 ? '\0' : static_cast<char>(body[i % bodySize]);
  }
  std::unique_ptr<char[]> numberText(new char[NUMBER_TEXT_CAPACITY]());

  ExtractValueText(transcript.get(), length, kind, numberText.get());
  const double result = ConvertNumberText(numberText.get());

  char expected[NUMBER_TEXT_CAPACITY];
  ExpectedNumberText(transcript.get(), length, kind, expected);
  Check(std::memcmp(numberText.get(), expected, NUMBER_TEXT_CAPACITY) == 0);
  Check(numberText[NUMBER_TEXT_CAPACITY - 1] == '\0');
  Check(result == result);  // never NaN
  if (kind >= 1 && kind <= KIND_COUNT && KINDS[kind - 1].label == nullptr)
    Check(result == KINDS[kind - 1].fixed - '0');
  if (numberText[0] == '\0') Check(Bits(result) == 0);  // an empty text gives +0.0
  Check(Bits(result) == Bits(ExpectedValue(expected)));
  return 0;
}
