#include "query/convert_number_text.h"

#include <cfenv>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "query/transcript.h"

namespace {

bool IsDigit(char c) { return static_cast<unsigned>(c - '0') <= 9u; }

bool IsSpace(char c) {
  return c == ' ' || static_cast<unsigned>(c - '\t') <= 4u;  // 0x09 to 0x0D
}

/// Holds round-to-nearest, double precision and all exceptions masked for its lifetime,
/// and gives the caller back its own mode and exception flags afterwards. Some hosts run
/// with x87 extended precision, another rounding mode, or overflow and invalid unmasked.
class DefaultFloatingPoint {
 public:
  DefaultFloatingPoint() {
#if defined(__i386__) || defined(__x86_64__)
    // mingw-w64's fenv functions, 32- and 64-bit alike, neither mask MXCSR's exceptions
    // nor give its rounding back (fesetround sets it, fesetenv leaves it): keep it
    // ourselves, with its exceptions masked and rounding to nearest meanwhile. On x86-64
    // the conversion's arithmetic is SSE; on i386 something might be.
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr_));
    const uint32_t defaults = 0x1F80;
    __asm__ volatile("ldmxcsr %0" : : "m"(defaults));
#endif
    feholdexcept(&saved_);  // the x87: saves it, clears its flags, masks its exceptions
    fesetround(FE_TONEAREST);
#if defined(__i386__)
    // Precision control (bits 8-9) to 53 bits: with 64 bits an x87 product is rounded
    // twice on its way to a double.
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    cw = static_cast<uint16_t>((cw & ~0x0300u) | 0x0200u);
    __asm__ volatile("fldcw %0" : : "m"(cw));
#endif
  }
  ~DefaultFloatingPoint() {
    fesetenv(&saved_);
#if defined(__i386__) || defined(__x86_64__)
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr_));
#endif
  }
  DefaultFloatingPoint(const DefaultFloatingPoint&) = delete;
  DefaultFloatingPoint& operator=(const DefaultFloatingPoint&) = delete;

 private:
  fenv_t saved_;
#if defined(__i386__) || defined(__x86_64__)
  uint32_t mxcsr_ = 0;
#endif
};

struct Scan {
  int32_t length = 0;  // bytes written for from_chars; 0 when there is no number
  bool negative = false;
  // k with value = 0.d1d2... * 10^k (d1 the first nonzero digit): enough to tell an
  // overflow from an underflow.
  int64_t decimalExponent = 0;
};

/// Scans the number at the start of [s, end) and writes its magnitude to |out| in the
/// form from_chars takes: no sign, and "e" for the exponent letters "d" and "D". |out|
/// needs no more bytes than the text has.
Scan ScanNumber(const char* s, const char* end, char* out) {
  Scan scan;
  while (s < end && IsSpace(*s)) ++s;
  if (s < end && (*s == '+' || *s == '-')) scan.negative = *s++ == '-';

  int32_t n = 0;
  int32_t digits = 0;
  bool seenPoint = false;
  bool seenNonzero = false;
  int64_t intDigits = 0;  // significant digits before the point
  int64_t zerosAfterPoint = 0;  // zeros between the point and the first nonzero digit
  for (; s < end; ++s) {
    if (IsDigit(*s)) {
      ++digits;
      if (*s != '0') seenNonzero = true;
      if (!seenPoint && seenNonzero) ++intDigits;
      if (seenPoint && !seenNonzero) ++zerosAfterPoint;
    } else if (*s == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
    out[n++] = *s;
  }
  if (digits == 0) return Scan{};

  // An exponent belongs to the number only when a digit follows its letter and sign.
  if (s < end && (*s == 'e' || *s == 'E' || *s == 'd' || *s == 'D')) {
    const char* t = s + 1;
    bool negativeExponent = false;
    if (t < end && (*t == '+' || *t == '-')) negativeExponent = *t++ == '-';
    if (t < end && IsDigit(*t)) {
      out[n++] = 'e';
      if (negativeExponent) out[n++] = '-';
      int64_t exponent = 0;
      for (; t < end && IsDigit(*t); ++t) {
        out[n++] = *t;
        if (exponent < 1000000) exponent = exponent * 10 + (*t - '0');
      }
      scan.decimalExponent = negativeExponent ? -exponent : exponent;
    }
  }
  scan.decimalExponent += intDigits > 0 ? intDigits : -zerosAfterPoint;
  scan.length = n;
  return scan;
}

}  // namespace

double ConvertNumberText(const char* numberText) {
  const void* nul = std::memchr(numberText, 0, NUMBER_TEXT_CAPACITY);
  const char* end = nul != nullptr ? static_cast<const char*>(nul)
                                   : numberText + NUMBER_TEXT_CAPACITY;
  // The magnitude alone is at most as long as the text it came from.
  char magnitude[NUMBER_TEXT_CAPACITY];
  const Scan scan = ScanNumber(numberText, end, magnitude);
  if (scan.length == 0) return 0.0;

  double value = 0.0;
  std::from_chars_result result;
  {
    DefaultFloatingPoint fp;
    result = std::from_chars(magnitude, magnitude + scan.length, value,
                             std::chars_format::general);
  }
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone here; the value's size says which way it went.
    value = scan.decimalExponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc() ||
             result.ptr != magnitude + scan.length) {
    value = 0.0;  // cannot happen for a scanned text; never answer with a partial read
  }
  return scan.negative ? -value : value;
}
