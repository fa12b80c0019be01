#include "testing/decimal_reference.h"
#include "testing/test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Literals are converted by the compiler, an opinion independent of the reference.
struct Case {
  bool negative;
  const char* digits;
  int64_t exponent;
  double value;
};

const double kInf = std::numeric_limits<double>::infinity();
const double kMax = std::numeric_limits<double>::max();
const double kLeast = std::numeric_limits<double>::denorm_min();

const Case kCases[] = {
    {false, "1", 0, 1.0},
    {false, "1", -1, 0.1},
    {true, "25", -2, -0.25},
    {false, "", 0, 0.0},
    {true, "000", 7, -0.0},
    {true, "0", -999, -0.0},
    {false, "00012345", -2, 123.45},
    {false, "123456789012345678901234567890", 0, 123456789012345678901234567890.0},
    {false, "9007199254740993", 0, 9007199254740992.0},  // a tie: to even
    {false, "9007199254740995", 0, 9007199254740996.0},  // a tie: to even, upwards
    {false, "90071992547409930000000000000000000000001", -25, 9007199254740994.0},
    {false, "17976931348623157", 292, kMax},
    {false, "17976931348623158", 292, kMax},
    {false, "17976931348623159", 292, kInf},
    {true, "1", 309, -kInf},
    {false, "1", 99999999999999, kInf},
    {false, "22250738585072014", -324, 2.2250738585072014e-308},  // least normal
    {false, "22250738585072011", -324, 2.2250738585072011e-308},  // subnormal
    {false, "49406564584124654", -340, kLeast},
    {false, "24703282292062328", -340, kLeast},  // just above half the least subnormal
    {false, "24703282292062327", -340, 0.0},     // just below it
    {true, "1", -400, -0.0},
    {false, "1", -99999999999999, 0.0},
};

TEST(DecimalReferenceTest, Table) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << (c.negative ? "-" : "") << c.digits << "e" << c.exponent);
    EXPECT_EQ(Bits(ReferenceDecimalToDouble(c.negative, c.digits, c.exponent)),
              Bits(c.value));
  }
}

// Exact values and midpoints built from the bits: a double's own value gives the double,
// the midpoint above it gives the even one of the two neighbours, a hair off the
// midpoint gives the nearer one. Across the whole range, subnormals and the top included.
TEST(DecimalReferenceTest, ExactValuesAndMidpoints) {
  std::mt19937_64 random(12345);
  for (int i = 0; i < 2000; ++i) {
    uint64_t bits = random() & ((uint64_t{1} << 63) - 1);
    if (i % 3 == 0) bits &= (uint64_t{1} << 52) - 1;  // subnormal
    if (i % 7 == 0) bits = (uint64_t{0x7FE} << 52) | (bits & ((uint64_t{1} << 52) - 1));
    if ((bits >> 52) == 0x7FF) continue;
    const uint64_t exponentField = bits >> 52;
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    const uint64_t m = exponentField == 0 ? fraction : fraction | (uint64_t{1} << 52);
    const int32_t e =
        exponentField == 0 ? -1074 : static_cast<int32_t>(exponentField) - 1075;
    SCOPED_TRACE(testing::Message() << "bits " << std::hex << bits);

    const Decimal exact = ExactDecimal(m, e);
    EXPECT_EQ(Bits(ReferenceDecimalToDouble(false, exact.digits, exact.exponent)), bits);
    EXPECT_EQ(Bits(ReferenceDecimalToDouble(true, exact.digits, exact.exponent)),
              bits | (uint64_t{1} << 63));

    const Decimal mid = ExactDecimal(2 * m + 1, e - 1);
    const uint64_t even = (bits & 1) == 0 ? bits : bits + 1;  // bits + 1 may be infinity
    EXPECT_EQ(Bits(ReferenceDecimalToDouble(false, mid.digits, mid.exponent)), even);
    EXPECT_EQ(
        Bits(ReferenceDecimalToDouble(false, mid.digits + "0000000001", mid.exponent - 10)),
        bits + 1);
    std::string below = mid.digits;  // one unit less in the last place
    size_t i = below.size();
    while (below[i - 1] == '0') below[--i] = '9';
    --below[i - 1];
    EXPECT_EQ(
        Bits(ReferenceDecimalToDouble(false, below + "9999999999", mid.exponent - 10)),
        bits);
  }
}

TEST(DecimalReferenceTest, ExactDecimalOfSmallValues) {
  const Decimal a = ExactDecimal(3, -2);
  EXPECT_EQ(a.digits, "75");
  EXPECT_EQ(a.exponent, -2);
  const Decimal b = ExactDecimal(5, 3);
  EXPECT_EQ(b.digits, "40");
  EXPECT_EQ(b.exponent, 0);
  EXPECT_EQ(ExactDecimal(0, -7).digits, "0");
}

}  // namespace
