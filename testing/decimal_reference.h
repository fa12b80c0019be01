#ifndef MASSPROP_TESTING_DECIMAL_REFERENCE_H_
#define MASSPROP_TESTING_DECIMAL_REFERENCE_H_

#include <cstdint>
#include <string>

// A slow, exact decimal-to-double conversion on big integers, written without the C
// library's conversions and without floating-point arithmetic, so that it gives the
// same answers on every platform and under every floating-point mode.

/// The double nearest to |digits| * 10^|exponent|, negated when |negative|: ties to even,
/// subnormals kept, +-infinity beyond the largest finite double, zero keeping its sign.
/// |digits| holds only "0" to "9" (leading zeros allowed; empty means zero).
double ReferenceDecimalToDouble(bool negative, const std::string& digits, int64_t exponent);

/// The exact value of |mantissa| * 2^|binaryExponent| in decimal: digits (no leading
/// zeros; "0" for zero) and the power of ten they are scaled by.
struct Decimal {
  std::string digits;
  int64_t exponent = 0;
};
Decimal ExactDecimal(uint64_t mantissa, int32_t binaryExponent);

#endif  // MASSPROP_TESTING_DECIMAL_REFERENCE_H_
