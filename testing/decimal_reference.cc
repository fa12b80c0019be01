/*
 * Both directions work on an unsigned big integer, so nothing is lost before the one rounding
 * step. Decimal to double turns the digits into an exact fraction num / den, scales it by a power
 * of two until the quotient has 53 or 54 bits (fewer for subnormals), divides bit by bit, rounds
 * from the remainder and packs the bits by hand. The other direction multiplies out a binary
 * scale, and its result can be fed straight back in. The integer changes in place and relies on
 * Trim to keep high zero limbs away.
 */
#include "testing/decimal_reference.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

/// Unsigned integer of any size, 32-bit limbs, least significant first, no high zero limbs.
class BigInt {
 public:
  // Zero stores no limb at all; 2^32 becomes the limbs 0, 1.
  explicit BigInt(uint64_t v = 0) {
    for (; v != 0; v >>= 32) limbs_.push_back(static_cast<uint32_t>(v));
  }

  bool IsZero() const { return limbs_.empty(); }

  int64_t BitLength() const {
    if (limbs_.empty()) return 0;
    int64_t n = static_cast<int64_t>(limbs_.size() - 1) * 32;
    for (uint32_t top = limbs_.back(); top != 0; top >>= 1) ++n;
    return n;
  }

  void MultiplyAdd(uint32_t factor, uint32_t addend) {
    uint64_t carry = addend;
    for (uint32_t& limb : limbs_) {
      // At most (2^32 - 1)^2 + (2^32 - 1), which is below 2^64: the sum cannot overflow and the
      // carry fits one limb.
      const uint64_t t = static_cast<uint64_t>(limb) * factor + carry;
      limb = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<uint32_t>(carry));
    Trim();
  }

  void MultiplyByPowerOfTen(int64_t n) {
    // 10^9 is the largest power of ten that fits the 32-bit factor.
    for (; n >= 9; n -= 9) MultiplyAdd(1000000000u, 0);
    for (; n > 0; --n) MultiplyAdd(10u, 0);
  }

  void MultiplyByPowerOfFive(int64_t n) {
    for (; n >= 13; n -= 13) MultiplyAdd(1220703125u, 0);  // 5^13
    for (; n > 0; --n) MultiplyAdd(5u, 0);
  }

  void ShiftLeft(int64_t bits) {
    // Zero must leave here: the insert below would give it zero limbs, and IsZero would then
    // answer false.
    if (limbs_.empty() || bits == 0) return;
    const auto whole = static_cast<size_t>(bits / 32);
    const auto part = static_cast<unsigned>(bits % 32);
    // Shifting a 32-bit limb by 32 is undefined, so whole-limb shifts skip this loop.
    if (part != 0) {
      uint32_t carry = 0;
      for (uint32_t& limb : limbs_) {
        const uint32_t next = limb >> (32 - part);
        limb = (limb << part) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), whole, 0u);
  }

  void ShiftRightOne() {
    for (size_t i = 0; i < limbs_.size(); ++i) {
      const uint32_t next = i + 1 < limbs_.size() ? limbs_[i + 1] : 0u;
      limbs_[i] = (limbs_[i] >> 1) | (next << 31);
    }
    Trim();
  }

  /// Divides in place and answers the remainder.
  uint32_t DivideSmall(uint32_t divisor) {
    uint64_t rem = 0;
    for (size_t i = limbs_.size(); i-- > 0;) {
      // rem is below divisor, so the quotient fits 32 bits.
      const uint64_t t = (rem << 32) | limbs_[i];
      limbs_[i] = static_cast<uint32_t>(t / divisor);
      rem = t % divisor;
    }
    Trim();
    return static_cast<uint32_t>(rem);
  }

  /// Subtracts |b|, which must not exceed this value.
  void Subtract(const BigInt& b) {
    int64_t borrow = 0;
    for (size_t i = 0; i < limbs_.size(); ++i) {
      int64_t t = static_cast<int64_t>(limbs_[i]) - borrow -
                  (i < b.limbs_.size() ? static_cast<int64_t>(b.limbs_[i]) : 0);
      borrow = t < 0 ? 1 : 0;
      limbs_[i] = static_cast<uint32_t>(t + (borrow << 32));
    }
    Trim();
  }

  friend int Compare(const BigInt& a, const BigInt& b) {
    // More limbs means a larger value only because high zero limbs are trimmed.
    if (a.limbs_.size() != b.limbs_.size())
      return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

  std::string ToDecimal() const {
    if (limbs_.empty()) return "0";
    BigInt t = *this;
    std::string reversed;
    while (!t.IsZero()) {
      uint32_t chunk = t.DivideSmall(1000000000u);
      // A chunk gives nine digits, padding included: 1000000005 yields 5, then 1, and the padding
      // of the highest chunk is stripped after the loop.
      for (int i = 0; i < 9; ++i, chunk /= 10)
        reversed.push_back(static_cast<char>('0' + chunk % 10));
    }
    while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
    return std::string(reversed.rbegin(), reversed.rend());
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<uint32_t> limbs_;
};

constexpr uint64_t kHidden = uint64_t{1}
                             << 52;      // the implicit leading bit of a normal double
constexpr int64_t kMinExponent = -1074;  // scale of the least subnormal: 2^-1074
constexpr int64_t kMaxExponent = 971;    // largest finite double: (2^53 - 1) * 2^971

double FromBits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

double Signed(bool negative, uint64_t magnitudeBits) {
  return FromBits(magnitudeBits | (negative ? uint64_t{1} << 63 : 0));
}

constexpr uint64_t kInfinityBits = uint64_t{0x7FF} << 52;

}  // namespace

double ReferenceDecimalToDouble(bool negative, const std::string& digits,
                                int64_t exponent) {
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return Signed(negative, 0);
  std::string significant = digits.substr(first);
  // Keep far-out exponents from overflowing the sums below; any of them is out of range.
  exponent = std::clamp<int64_t>(exponent, -(int64_t{1} << 40), int64_t{1} << 40);
  // Raising the exponent for each dropped zero keeps the value. The first digit is nonzero, so the
  // loop ends.
  while (significant.back() == '0') {
    significant.pop_back();
    ++exponent;
  }
  // The value lies in [10^(magnitude-1), 10^magnitude).
  const int64_t magnitude = exponent + static_cast<int64_t>(significant.size());
  if (magnitude >= 310) return Signed(negative, kInfinityBits);  // >= 1e309
  if (magnitude <= -324)
    return Signed(negative, 0);  // < 1e-324, under half the least subnormal

  // value = num / den exactly.
  BigInt num;
  for (size_t i = 0; i < significant.size(); i += 9) {  // nine digits a step
    const size_t n = std::min<size_t>(9, significant.size() - i);
    uint32_t chunk = 0, scale = 1;
    for (size_t j = 0; j < n; ++j, scale *= 10) {
      chunk = chunk * 10 + static_cast<uint32_t>(significant[i + j] - '0');
    }
    num.MultiplyAdd(scale, chunk);
  }
  BigInt den(1);
  if (exponent >= 0) {
    num.MultiplyByPowerOfTen(exponent);
  } else {
    den.MultiplyByPowerOfTen(-exponent);
  }

  // Choose k so that q = floor(value / 2^k) lies in [2^52, 2^54), or k = -1074 for the
  // subnormal range.
  int64_t k = num.BitLength() - den.BitLength() - 53;
  // With k held at this floor, q may have fewer than 53 bits, as a subnormal does.
  if (k < kMinExponent) k = kMinExponent;
  if (k >= 0) {
    den.ShiftLeft(k);
  } else {
    num.ShiftLeft(-k);
  }
  // Binary long division, one quotient bit a step.
  uint64_t q = 0;
  // A copy, because the tie test below still needs den itself.
  BigInt shifted = den;
  shifted.ShiftLeft(54);
  for (int bit = 54; bit >= 0; --bit, shifted.ShiftRightOne()) {
    if (Compare(num, shifted) >= 0) {
      num.Subtract(shifted);
      q |= uint64_t{1} << bit;
    }
  }
  // num is now the remainder, below den.
  bool roundUp;
  // q has 54 bits, so its lowest bit is the half. 9007199254740993 gives q = 2^53 + 1: the dropped
  // bit is 1, the remainder zero and the halved q even, so the tie rounds down to
  // 9007199254740992.
  if (q >= 2 * kHidden) {
    const bool dropped = (q & 1) != 0;
    q >>= 1;
    ++k;
    roundUp = dropped && (!num.IsZero() || (q & 1) != 0);
  } else {
    // The remainder is compared with half of den. For 0.1, 2^56 / 10 leaves 6, and 12 > 10 rounds
    // q up to 7205759403792794.
    BigInt twice = num;
    twice.ShiftLeft(1);
    const int c = Compare(twice, den);
    roundUp = c > 0 || (c == 0 && (q & 1) != 0);
  }
  // Rounding 2^53 - 1 up needs a 54th bit; halving 2^53 is exact.
  if (roundUp && ++q == 2 * kHidden) {
    q >>= 1;
    ++k;
  }
  if (k > kMaxExponent) return Signed(negative, kInfinityBits);
  if (q < kHidden) return Signed(negative, q);  // subnormal or zero; k is -1074 here
  // k = -1074 gives field 1, the least normal exponent. 1.0 arrives as q = 2^52, k = -52, giving
  // 1023.
  const auto biased = static_cast<uint64_t>(k - kMinExponent + 1);
  return Signed(negative, (biased << 52) | (q - kHidden));
}

// 3 * 2^-2 becomes 3 * 25 = 75 with exponent -2. Trailing zeros stay: 5 * 2^3 gives "40" with
// exponent 0.
Decimal ExactDecimal(uint64_t mantissa, int32_t binaryExponent) {
  BigInt n(mantissa);
  Decimal d;
  if (binaryExponent >= 0) {
    n.ShiftLeft(binaryExponent);
  } else {
    // m * 2^-j = m * 5^j / 10^j
    n.MultiplyByPowerOfFive(-static_cast<int64_t>(binaryExponent));
    d.exponent = binaryExponent;
  }
  d.digits = n.ToDecimal();
  if (d.digits == "0") d.exponent = 0;
  return d;
}
