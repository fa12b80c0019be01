/*
 * Pins down the exact text produced for numbers and strings in script output. Each test walks a
 * table of inputs and expected bytes, so a change in formatting shows up as a mismatch on one row.
 * The number test also parses the expected text back, which checks the table itself as well as the
 * formatter.
 */
#include "tools/massprop-query/script_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

TEST(ShortestNumber, ReadsBackToTheSameDouble) {
  struct Case {
    double value;
    const char* text;
  };
  const Case kCases[] = {
      {0.1, "0.1"},
      {-0.0025, "-0.0025"},
      {0.0, "0"},
      {-0.0, "-0"},
      {3.0, "3"},
      {7.0625, "7.0625"},
      {1e300, "1e+300"},
      {5e-324, "5e-324"},
      {0.30000000000000004, "0.30000000000000004"},
      {123456789012345680.0, "123456789012345680"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ShortestNumber(c.value), c.text);
    // The text reads back bit for bit (strtod in the C locale, which is never changed).
    if (std::isfinite(c.value)) {
      const double back = std::strtod(c.text, nullptr);
      // Zero and negative zero compare equal, so only the sign bit can tell "-0" from "0".
      EXPECT_EQ(std::signbit(back), std::signbit(c.value)) << c.text;
      EXPECT_EQ(back, c.value) << c.text;
    }
  }
  // JSON has no literal for NaN or infinity, so both become null, while ShortestNumber writes
  // "inf".
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(JsonNumber(-std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(JsonNumber(-0.0025), "-0.0025");
  EXPECT_EQ(JsonNumber(-0.0), "-0.0");
  EXPECT_EQ(JsonNumber(0.0), "0");
}

TEST(JsonString, EscapesWhatJsonNeedsAndWritesTheRestInUtf8) {
  struct Case {
    std::wstring text;
    const char* json;
  };
  const Case kCases[] = {
      {L"", "\"\""},
      {L"Drawing1", "\"Drawing1\""},
      {L"a\"b\\c", "\"a\\\"b\\\\c\""},
      {L"\t\r\n", "\"\\t\\r\\n\""},
      {std::wstring(L"\x01\x1F", 2), "\"\\u0001\\u001F\""},
      {L"\x7F", "\"\x7F\""},
      {L"\u00E9\u2713", "\"\xC3\xA9\xE2\x9C\x93\""},
      {L"\U0001F600", "\"\xF0\x9F\x98\x80\""},
      {L"a\xD83Dz", "\"a\\uD83Dz\""},  // a high surrogate alone
      {L"\xDE00", "\"\\uDE00\""},      // a low one alone
      {L"/", "\"/\""},
  };
  for (const Case& c : kCases) EXPECT_EQ(JsonString(c.text), c.json);
}

TEST(Escaped, WritesTheCodePageAndEscapesWhatItLacks) {
  struct Case {
    std::wstring text;
    UINT codePage;
    const char* escaped;
  };
  // The same character depends on the page: U+00E9 is byte E9 in 1252, 82 in 437 and C3 A9 in
  // UTF-8. U+007F is escaped here, though JsonString passes it through.
  const Case kCases[] = {
      {L"Plan \"A\" \\ 1", 1252, "Plan \\\"A\\\" \\\\ 1"},
      {L"\u00E9\t\u2713", 1252, "\xE9\\t\\u2713"},
      {L"\u00E9\u2713", 437, "\x82\\u2713"},
      {L"\u00E9\u2713", CP_UTF8, "\xC3\xA9\xE2\x9C\x93"},
      {L"\U0001F600", 1252, "\\uD83D\\uDE00"},
      {L"\U0001F600", CP_UTF8, "\xF0\x9F\x98\x80"},
      {L"\x7F\x01", 1252, "\\u007F\\u0001"},
      // No best-fit look-alikes: an "a" for an "a" with a ring is a different title.
      {L"\u0101", 1252, "\\u0101"},
  };
  for (const Case& c : kCases) EXPECT_EQ(Escaped(c.text, c.codePage), c.escaped);
}

}  // namespace
