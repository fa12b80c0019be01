#include "query/scan_number.h"

namespace {

bool IsDigit(char c) { return static_cast<unsigned>(c - '0') <= 9u; }

bool IsExponentLetter(char c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }

}  // namespace

NumberScan ScanNumber(const char* text, int32_t length) {
  NumberScan scan;
  int32_t i = 0;
  while (i < length && IsNumberSpace(text[i])) ++i;
  if (i < length && (text[i] == '+' || text[i] == '-')) scan.negative = text[i++] == '-';

  // The mantissa: whole digits, then perhaps a point and the fraction's digits.
  scan.mantissaBegin = i;
  const int32_t wholeBegin = i;
  while (i < length && IsDigit(text[i])) ++i;
  const int32_t wholeEnd = i;
  int32_t fractionBegin = i;
  if (i < length && text[i] == '.') {
    fractionBegin = ++i;
    while (i < length && IsDigit(text[i])) ++i;
  }
  if (wholeEnd == wholeBegin && i == fractionBegin) return NumberScan{};
  scan.mantissaEnd = i;
  scan.end = i;

  // Where the first nonzero digit stands gives the value's order of magnitude.
  int32_t w = wholeBegin;
  while (w < wholeEnd && text[w] == '0') ++w;
  int64_t order = wholeEnd - w;  // significant whole digits
  if (order == 0) {
    int32_t f = fractionBegin;
    while (f < i && text[f] == '0') ++f;
    order = -static_cast<int64_t>(f - fractionBegin);  // zeros after the point
  }

  // The letter and its sign belong to the number only when a digit follows them.
  if (i < length && IsExponentLetter(text[i])) {
    int32_t j = i + 1;
    bool negativeExponent = false;
    if (j < length && (text[j] == '+' || text[j] == '-'))
      negativeExponent = text[j++] == '-';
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
  scan.decimalExponent += order;
  return scan;
}
