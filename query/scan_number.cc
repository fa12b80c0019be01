#include "query/scan_number.h"

namespace {

bool IsDigit(char c) { return static_cast<unsigned>(c - '0') <= 9u; }

bool IsSpace(char c) {
  return c == ' ' || static_cast<unsigned>(c - '\t') <= 4u;  // 0x09 to 0x0D
}

bool IsExponentLetter(char c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }

}  // namespace

NumberScan ScanNumber(const char* text, int32_t length) {
  NumberScan scan;
  int32_t i = 0;
  while (i < length && IsSpace(text[i])) ++i;
  if (i < length && (text[i] == '+' || text[i] == '-')) scan.negative = text[i++] == '-';

  scan.mantissaBegin = i;
  bool digits = false;
  bool seenPoint = false;
  bool seenNonzero = false;
  int64_t intDigits = 0;        // significant digits before the point
  int64_t zerosAfterPoint = 0;  // zeros between the point and the first nonzero digit
  for (; i < length; ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      digits = true;
      if (c != '0') seenNonzero = true;
      if (!seenPoint && seenNonzero) ++intDigits;
      if (seenPoint && !seenNonzero) ++zerosAfterPoint;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!digits) return NumberScan{};
  scan.mantissaEnd = i;
  scan.end = i;

  // The letter and its sign belong to the number only when a digit follows them.
  if (i < length && IsExponentLetter(text[i])) {
    int32_t j = i + 1;
    bool negativeExponent = false;
    if (j < length && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    if (j < length && IsDigit(text[j])) {
      scan.negativeExponent = negativeExponent;
      scan.exponentBegin = j;
      int64_t exponent = 0;
      for (; j < length && IsDigit(text[j]); ++j) {
        if (exponent < 1000000) exponent = exponent * 10 + (text[j] - '0');
      }
      scan.exponentEnd = j;
      scan.end = j;
      scan.decimalExponent = negativeExponent ? -exponent : exponent;
    }
  }
  scan.decimalExponent += intDigits > 0 ? intDigits : -zerosAfterPoint;
  return scan;
}
