#include "query/scan_number.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Where the number stops decides whether a cut text still holds all of it.
TEST(ScanNumberTest, EndsWhereTheNumberEnds) {
  struct Case {
    std::string text;
    int32_t end;
  };
  const Case cases[] = {
      {"5", 1},
      {"5.25 (", 4},
      {" \t\n\v\f\r-.5x", 9},
      {"+5.", 3},
      {"1.2.3", 3},
      {"1e5", 3},
      {"1E+5,", 4},
      {"2.5d-12 ", 7},
      {"2.5D2", 5},
      // A letter (and sign) without a digit after it is not part of the number.
      {"1.5e", 3},
      {"1.5e+", 3},
      {"1.5E-x", 3},
      {"7d ", 1},
      {"5+3", 1},
      {"2e+3+1", 4},
      // No digit, no number.
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {" +.", 0},
      {".e5", 0},
      {"inf", 0},
      {"\xA0"
       "1",
       0},
      {std::string("1\0"
                   "2",
                   3),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    EXPECT_EQ(ScanNumber(c.text.data(), static_cast<int32_t>(c.text.size())).end, c.end);
  }
}

TEST(ScanNumberTest, PartsOfTheNumber) {
  const std::string text = "  -12.50D-07 (";
  const NumberScan scan = ScanNumber(text.data(), static_cast<int32_t>(text.size()));
  EXPECT_EQ(scan.end, 12);
  EXPECT_TRUE(scan.negative);
  EXPECT_EQ(text.substr(static_cast<size_t>(scan.mantissaBegin),
                        static_cast<size_t>(scan.mantissaEnd - scan.mantissaBegin)),
            "12.50");
  EXPECT_EQ(text.substr(static_cast<size_t>(scan.exponentBegin),
                        static_cast<size_t>(scan.exponentEnd - scan.exponentBegin)),
            "07");
  EXPECT_TRUE(scan.negativeExponent);
  EXPECT_EQ(scan.decimalExponent, 2 - 7);  // 0.1250 * 10^2, then the exponent

  const NumberScan noExponent = ScanNumber("0.0031e", 7);
  EXPECT_EQ(noExponent.exponentBegin, noExponent.exponentEnd);
  EXPECT_EQ(noExponent.decimalExponent, -2);  // 0.31 * 10^-2
}

// The length bounds the scan: a number that fills the text ends with it, and no byte at
// or past the length is read (the text ends where its allocation ends).
TEST(ScanNumberTest, ReadsNothingPastTheLength) {
  struct Case {
    std::string text;
    int32_t end;
  };
  const Case cases[] = {{"123", 3},  {"1.5e", 3}, {"1.5e+", 3},
                        {"1e-7", 4}, {"  ", 0},   {"-", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::unique_ptr<char[]> exact(new char[c.text.size()]);
    std::memcpy(exact.get(), c.text.data(), c.text.size());
    EXPECT_EQ(ScanNumber(exact.get(), static_cast<int32_t>(c.text.size())).end, c.end);
  }
  // A long run of digits is scanned whole.
  const std::string digits(65000, '9');
  const NumberScan scan = ScanNumber(digits.data(), 65000);
  EXPECT_EQ(scan.end, 65000);
  EXPECT_EQ(scan.decimalExponent, 65000);
}

}  // namespace
