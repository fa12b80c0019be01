#ifndef MASSPROP_TESTING_NUMBER_TEXT_GENERATOR_H_
#define MASSPROP_TESTING_NUMBER_TEXT_GENERATOR_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Number texts built piece by piece (white space, sign, mantissa, exponent, what follows),
// so the generator knows where each number ends without reading the text back; the
// expected value comes from the big-integer reference.

struct NumberTextCase {
  std::string text;  ///< 0 to 80 bytes, zero bytes included; the number itself fits 79
  double expected;   ///< the correctly rounded value of the number at its start
  bool
      cLibraryAgrees;  ///< C strtod reads the same number ("d"/"D", hex, inf, nan excluded)
};

/// |count| cases; the same seed gives the same cases on every platform.
std::vector<NumberTextCase> GenerateNumberTexts(uint32_t seed, size_t count);

/// |text| with every byte outside printable ASCII written as \xHH, for messages.
std::string Escaped(const std::string& text);

#endif  // MASSPROP_TESTING_NUMBER_TEXT_GENERATOR_H_
