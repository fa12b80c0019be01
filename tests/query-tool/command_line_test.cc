#include "tools/massprop-query/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Case {
  const char* text;
  bool accepted;
  uint32_t value;
};

TEST(ParseKind, AcceptsPlainDecimalUnsigned32Only) {
  const Case kCases[] = {
      {"0", true, 0},
      {"1", true, 1},
      {"007", true, 7},
      {"4294967295", true, 4294967295u},
      {"00000000004294967295", true, 4294967295u},
      {"4294967296", false, 0},
      {"99999999999999999999", false, 0},  // would wrap a 64-bit accumulator too
      {"", false, 0},
      {"-1", false, 0},
      {"+1", false, 0},
      {"1x", false, 0},
      {"0x10", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"1.0", false, 0},
      {"\xB9", false, 0},  // superscript one in the ANSI code page: not a digit
  };
  for (const Case& c : kCases) {
    uint32_t kind = 12345;
    EXPECT_EQ(ParseKind(c.text, &kind), c.accepted) << '"' << c.text << '"';
    EXPECT_EQ(kind, c.accepted ? c.value : 12345u) << '"' << c.text << '"';
  }
}

TEST(ParseWindowHandle, AcceptsHexWithPrefixOrDecimal) {
  const Case kCases[] = {
      {"0x1003e", true, 0x1003e},
      {"0X1003E", true, 0x1003e},
      {"0xFFFFFFFF", true, 0xffffffffu},
      {"65598", true, 65598},
      {"4294967295", true, 0xffffffffu},
      {"0", true, 0},
      {"0x100000000", false, 0},
      {"4294967296", false, 0},
      {"0x", false, 0},
      {"", false, 0},
      {"1003e", false, 0},  // hex digits need the prefix
      {"0xg", false, 0},
      {"-0x1", false, 0},
      {"0x 1", false, 0},
  };
  for (const Case& c : kCases) {
    uint32_t handle = 12345;
    EXPECT_EQ(ParseWindowHandle(c.text, &handle), c.accepted) << '"' << c.text << '"';
    EXPECT_EQ(handle, c.accepted ? c.value : 12345u) << '"' << c.text << '"';
  }
}

}  // namespace
