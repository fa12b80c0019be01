#ifndef MASSPROP_QUERY_SCAN_NUMBER_H_
#define MASSPROP_QUERY_SCAN_NUMBER_H_

#include <cstdint>

/// Where the parts of a number stand, as offsets from the start of the text scanned.
struct NumberScan {
  /// Bytes the number spans, leading white space and sign included; 0 when no digit
  /// stands there (and then every other field is zero too).
  int32_t end = 0;
  bool negative = false;
  /// The mantissa: its digits and at most one ".".
  int32_t mantissaBegin = 0;
  int32_t mantissaEnd = 0;
  /// The exponent's digits, after its letter and sign; empty when it has none.
  int32_t exponentBegin = 0;
  int32_t exponentEnd = 0;
  bool negativeExponent = false;
  /// k with value = 0.d1d2... * 10^k (d1 the first nonzero digit), saturated far beyond
  /// the double's range: enough to tell an overflow from an underflow.
  int64_t decimalExponent = 0;
};

/// White space before a number: the six ASCII bytes space, tab, line feed, vertical tab,
/// form feed and carriage return; no other byte, none of 0x80 to 0xFF either.
constexpr bool IsNumberSpace(char c) {
  return c == ' ' || static_cast<unsigned>(c - '\t') <= 4u;  // 0x09 to 0x0D
}

/// The number at the start of the first |length| bytes of |text|: white space
/// (IsNumberSpace), an optional sign, decimal digits with at most one ".", an optional
/// exponent after "e", "E", "d" or "D" whose digits follow the letter and its sign. Reads
/// no byte at or past |length|.
NumberScan ScanNumber(const char* text, int32_t length);

#endif  // MASSPROP_QUERY_SCAN_NUMBER_H_
