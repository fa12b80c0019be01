#ifndef MASSPROP_TESTING_TEST_H_
#define MASSPROP_TESTING_TEST_H_
// Small helpers that every test may use.

#include <cstdint>
#include <cstring>

/// |value|'s IEEE 754 bit pattern, so that doubles compare exactly (-0.0 and NaN too).
inline uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

#endif  // MASSPROP_TESTING_TEST_H_
