#include "query/convert_number_text.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "host/limits.h"
#include "testing/test.h"

namespace {

double Convert(const std::string& text) {
  char buffer[NUMBER_TEXT_CAPACITY] = {};
  std::memcpy(buffer, text.data(), std::min(text.size(), sizeof buffer - 1));
  return ConvertNumberText(buffer);
}

struct Case {
  std::string text;
  double value;
};

const double kInf = std::numeric_limits<double>::infinity();
const double kMinSubnormal = std::numeric_limits<double>::denorm_min();

const Case kCases[] = {
    {"5", 5.0},
    {"5.", 5.0},
    {".5", 0.5},
    {"5.25", 5.25},
    {"+.5", 0.5},
    {"-7.5", -7.5},
    {"-0", -0.0},
    {"-0.0e5", -0.0},
    {"+0", 0.0},
    {"000123.4500", 123.45},
    // White space: exactly the six bytes.
    {" \t\n\v\f\r12", 12.0},
    {"\xA0"
     "12",
     0.0},
    {"\x85"
     "1",
     0.0},
    {"\x01"
     "1",
     0.0},
    // Exponents, with all four letters; a letter without digits is not part of the number.
    {"1.5E+02", 150.0},
    {"2.5D2", 250.0},
    {"2.5d-1", 0.25},
    {"1e3", 1000.0},
    {"1.5e", 1.5},
    {"1.5e+", 1.5},
    {"1.5E-x", 1.5},
    {"7d", 7.0},
    {"2e+3+1", 2000.0},
    {"1e0000000000000000000000000000000000003", 1000.0},
    // What ends a number.
    {"1,5", 1.0},
    {"5-3", 5.0},
    {"5+3", 5.0},
    {"1.2.3", 1.2},
    {"0x10", 0.0},
    {"12abc", 12.0},
    {"1 2", 1.0},
    {"- 1", 0.0},
    {"--1", 0.0},
    {"+-1", 0.0},
    // No digit, no number: positive zero.
    {"", 0.0},
    {"   ", 0.0},
    {"+", 0.0},
    {"-", 0.0},
    {".", 0.0},
    {"-.", 0.0},
    {"e5", 0.0},
    {"inf", 0.0},
    {"-inf", 0.0},
    {"INFINITY", 0.0},
    {"nan", 0.0},
    {"NaN(1)", 0.0},
    // Out of range.
    {"1e999", kInf},
    {"-1e999", -kInf},
    {"1e400", kInf},
    {"1.7976931348623159e308", kInf},
    {"1.7976931348623157e308", std::numeric_limits<double>::max()},
    {"1.7976931348623158e308", std::numeric_limits<double>::max()},
    {"1e-400", 0.0},
    {"-1e-400", -0.0},
    {"1e-99999999999", 0.0},
    {"0.000000000000000000000000000000000000000000000000000000000000001e-300", 0.0},
    {"4.9406564584124654e-324", kMinSubnormal},
    {"2.2250738585072014e-308", 2.2250738585072014e-308},
    {"2.4703282292062328e-324", kMinSubnormal},  // just above half the least subnormal
    {"2.4703282292062327e-324", 0.0},            // just below it
    // Correct rounding where a naive conversion slips.
    {"9007199254740993", 9007199254740992.0},  // a midpoint: ties to even
    {"9007199254740993.0000000000000000001", 9007199254740994.0},
    {"0.1", 0.1},
    {"2.2250738585072011e-308", 2.2250738585072011e-308},
    {"123456789012345678901234567890", 123456789012345678901234567890.0},
};

TEST(ConvertNumberTextTest, Table) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    const double got = Convert(c.text);
    EXPECT_EQ(Bits(got), Bits(c.value)) << got << " != " << c.value;
  }
}

// An 80-byte text without a zero byte is read no further than the buffer, which here
// ends exactly where its allocation ends.
TEST(ConvertNumberTextTest, StopsAtTheBufferEnd) {
  std::unique_ptr<char[]> exact(new char[NUMBER_TEXT_CAPACITY]);
  std::memset(exact.get(), '9', NUMBER_TEXT_CAPACITY);
  exact[0] = '1';
  EXPECT_EQ(
      ConvertNumberText(exact.get()),
      19999999999999999999999999999999999999999999999999999999999999999999999999999999.0);
  std::memset(exact.get(), ' ', NUMBER_TEXT_CAPACITY);
  EXPECT_EQ(Bits(ConvertNumberText(exact.get())), Bits(0.0));
}

// The caller's rounding mode and exception masks must not change an answer, trap, or
// stay changed.
TEST(ConvertNumberTextTest, IgnoresAndKeepsTheCallersRoundingMode) {
  const int modes[] = {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  for (int mode : modes) {
    ASSERT_EQ(std::fesetround(mode), 0);
    EXPECT_EQ(Bits(Convert("0.1")), Bits(0.1));
    EXPECT_EQ(Bits(Convert("-0.1")), Bits(-0.1));
    EXPECT_EQ(Bits(Convert("1e999")), Bits(kInf));
    EXPECT_EQ(Bits(Convert("2.4703282292062328e-324")), Bits(kMinSubnormal));
    EXPECT_EQ(Bits(Convert("1.7976931348623158e308")),
              Bits(std::numeric_limits<double>::max()));
    EXPECT_EQ(std::fegetround(), mode);
  }
  std::fesetround(FE_TONEAREST);
}

TEST(ConvertNumberTextTest, KeepsTheCallersExceptionFlags) {
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(Convert("1e999"), kInf);
  EXPECT_EQ(Convert("1e-999"), 0.0);
  EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT | FE_INVALID), 0);
  std::feraiseexcept(FE_INEXACT);
  EXPECT_EQ(Convert("0.1"), 0.1);
  EXPECT_NE(std::fetestexcept(FE_INEXACT), 0);
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
