#include "query/convert_number_text.h"

#include <cfenv>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "host/limits.h"
#include "query/scan_number.h"

namespace {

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

}  // namespace

double ConvertNumberText(const char* numberText) {
  const void* nul = std::memchr(numberText, 0, NUMBER_TEXT_CAPACITY);
  const int32_t length =
      nul != nullptr ? static_cast<int32_t>(static_cast<const char*>(nul) - numberText)
                     : NUMBER_TEXT_CAPACITY;
  const NumberScan scan = ScanNumber(numberText, length);
  if (scan.end == 0) return 0.0;

  // The magnitude as from_chars takes it: no sign, and "e" for the letters "d" and "D".
  // It is never longer than the text it came from.
  char magnitude[NUMBER_TEXT_CAPACITY];
  const auto mantissaLength = static_cast<size_t>(scan.mantissaEnd - scan.mantissaBegin);
  std::memcpy(magnitude, numberText + scan.mantissaBegin, mantissaLength);
  size_t n = mantissaLength;
  if (scan.exponentEnd > scan.exponentBegin) {
    magnitude[n++] = 'e';
    if (scan.negativeExponent) magnitude[n++] = '-';
    const auto exponentLength = static_cast<size_t>(scan.exponentEnd - scan.exponentBegin);
    std::memcpy(magnitude + n, numberText + scan.exponentBegin, exponentLength);
    n += exponentLength;
  }

  double value = 0.0;
  std::from_chars_result result;
  {
    DefaultFloatingPoint fp;
    result = std::from_chars(magnitude, magnitude + n, value, std::chars_format::general);
  }
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone here; the value's size says which way it went.
    value = scan.decimalExponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc() || result.ptr != magnitude + n) {
    value = 0.0;  // cannot happen for a scanned text; never answer with a partial read
  }
  return scan.negative ? -value : value;
}
