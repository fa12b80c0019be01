#include "tools/massprop-query/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "query/kinds.h"

namespace {

struct Case {
  const char* text;
  bool accepted;
  // Counts only when accepted is true; the 0 in refused rows is a filler that is not compared.
  uint32_t value;
};

// Leading zeros are allowed without limit on length: 00000000004294967295 and 99999999999999999999
// both have 20 digits, yet only the second is refused. The range check must therefore follow the
// value, not the digit count. The limit is 4294967295; one more is refused rather than wrapped to
// 0.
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
    // A marker that no accepted row yields. It must survive a refusal, so a parser that stores a
    // partial result before it fails, such as the 1 of "1x", is caught.
    uint32_t kind = 12345;
    EXPECT_EQ(ParseKind(c.text, &kind), c.accepted) << '"' << c.text << '"';
    EXPECT_EQ(kind, c.accepted ? c.value : 12345u) << '"' << c.text << '"';
  }
}

// The prefix alone selects the base: "0x1003e" and "65598" are the same handle, while "1003e" is
// refused instead of being guessed as hex. Zero passes here, so this parser does not judge whether
// a window exists.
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

TEST(ParseKindOrName, TakesTheNamesOfTheHeadersConstants) {
  const Case kCases[] = {
      {"area", true, 1},      {"centroid-x", true, 2}, {"fixed-3", true, 3},
      {"volume", true, 4},    {"fixed-5", true, 5},    {"fixed-6", true, 6},
      {"VOLUME", true, 4},    {"Centroid-X", true, 2}, {"7", true, 7},
      {"area ", false, 0},    {"are", false, 0},       {"areas", false, 0},
      {"centroid", false, 0}, {"fixed-7", false, 0},   {"fixed", false, 0},
      {"", false, 0},         {"-area", false, 0},
  };
  for (const Case& c : kCases) {
    uint32_t kind = 12345;
    EXPECT_EQ(ParseKindOrName(c.text, &kind), c.accepted) << '"' << c.text << '"';
    EXPECT_EQ(kind, c.accepted ? c.value : 12345u) << '"' << c.text << '"';
    // Each name is the one KindName gives back.
    if (c.accepted && kind >= 1 && kind <= KIND_COUNT) {
      EXPECT_NE(KindName(kind), nullptr);
    }
  }
  EXPECT_EQ(KindName(0), nullptr);
  EXPECT_EQ(KindName(FIRST_UNKNOWN_KIND), nullptr);
  EXPECT_STREQ(KindName(2), "centroid-x");
}

struct LineCase {
  std::vector<const char*> args;  // after the program's name
  bool accepted;
  // In refused rows this and the next two fields are fillers, because the loop moves on before
  // comparing them.
  QueryMode mode;
  bool windowGiven;
  std::vector<uint32_t> kinds;
  const char* problem;  // the start of the reason when refused
};

// Arguments count from left to right: "1 -h x" is help because -h comes before the bad word, while
// "x --help" is refused at x. Likewise "--version --help" gives the version. A clash with --list
// does not stop a later --help from winning. After "--" even "--help" is read as a kind, and so
// refused.
TEST(ParseCommandLine, TellsTheModesApartAndRefusesWhatMixesThem) {
  const LineCase kCases[] = {
      {{"1", "4"}, true, QueryMode::kAnswer, false, {1, 4}, nullptr},
      {{"--window", "0x10", "2"}, true, QueryMode::kAnswer, true, {2}, nullptr},
      {{"3", "--window", "16"}, true, QueryMode::kAnswer, true, {3}, nullptr},
      {{"--list"}, true, QueryMode::kList, false, {}, nullptr},
      {{"--list", "--list"}, true, QueryMode::kList, false, {}, nullptr},
      {{"--help"}, true, QueryMode::kHelp, false, {}, nullptr},
      {{"1", "-h", "x"}, true, QueryMode::kHelp, false, {}, nullptr},
      {{"--list", "--help"}, true, QueryMode::kHelp, false, {}, nullptr},
      {{"--explain", "1", "3"}, true, QueryMode::kExplain, false, {1, 3}, nullptr},
      {{"--window", "0x10", "4", "--explain"},
       true,
       QueryMode::kExplain,
       true,
       {4},
       nullptr},
      {{"--explain"}, false, QueryMode::kAnswer, false, {}, "no kind"},
      {{"--explain", "--list"}, false, QueryMode::kAnswer, false, {}, "--list takes"},
      {{}, false, QueryMode::kAnswer, false, {}, "no kind"},
      {{"--window", "0x10"}, false, QueryMode::kAnswer, false, {}, "no kind"},
      {{"--list", "1"}, false, QueryMode::kAnswer, false, {}, "--list takes"},
      {{"1", "--list"}, false, QueryMode::kAnswer, false, {}, "--list takes"},
      {{"--window", "0x10", "--list"},
       false,
       QueryMode::kAnswer,
       false,
       {},
       "--list takes"},
      {{"--window"}, false, QueryMode::kAnswer, false, {}, "--window needs"},
      {{"--window", "zz", "1"}, false, QueryMode::kAnswer, false, {}, "not a window"},
      {{"--lists"}, false, QueryMode::kAnswer, false, {}, "unknown option"},
      {{"x", "--help"}, false, QueryMode::kAnswer, false, {}, "kind is neither"},
      {{"area", "Volume", "fixed-6", "2"},
       true,
       QueryMode::kAnswer,
       false,
       {1, 4, 6, 2},
       nullptr},
      {{"--window=0x10", "centroid-x"}, true, QueryMode::kAnswer, true, {2}, nullptr},
      {{"--window=", "1"}, false, QueryMode::kAnswer, false, {}, "not a window"},
      {{"--window=0x10", "--window", "x"},
       false,
       QueryMode::kAnswer,
       false,
       {},
       "not a window"},
      {{"--", "1", "--help"}, false, QueryMode::kAnswer, false, {}, "kind is neither"},
      {{"--", "--list"}, false, QueryMode::kAnswer, false, {}, "kind is neither"},
      {{"--window", "16", "--", "3"}, true, QueryMode::kAnswer, true, {3}, nullptr},
      {{"--", "1"}, true, QueryMode::kAnswer, false, {1}, nullptr},
      {{"--"}, false, QueryMode::kAnswer, false, {}, "no kind"},
      {{"/?"}, true, QueryMode::kHelp, false, {}, nullptr},
      {{"1", "-?"}, true, QueryMode::kHelp, false, {}, nullptr},
      {{"--version", "--help"}, true, QueryMode::kVersion, false, {}, nullptr},
      {{"-V"}, false, QueryMode::kAnswer, false, {}, "unknown option"},
      {{"-1"}, false, QueryMode::kAnswer, false, {}, "kind is neither"},
      {{"/h"}, false, QueryMode::kAnswer, false, {}, "kind is neither"},
      {{"--json", "1"}, true, QueryMode::kAnswer, false, {1}, nullptr},
      {{"--list", "--json"}, true, QueryMode::kList, false, {}, nullptr},
      {{"--explain", "--json", "1"},
       false,
       QueryMode::kAnswer,
       false,
       {},
       "--explain takes"},
  };
  for (const LineCase& c : kCases) {
    // The vector has no null pointer after the last argument, unlike the argv of main, so the
    // count is the parser's only bound. For a lone "--window" the count is 2 and argv[2] must not
    // be read.
    std::vector<const char*> argv = {"massprop-query"};
    std::string shown;
    for (const char* arg : c.args) {
      argv.push_back(arg);
      shown += std::string(" ") + arg;
    }
    SCOPED_TRACE("massprop-query" + shown);
    QueryCommandLine line;
    CommandLineProblem problem;
    // A mismatch ends the whole test, since the checks below would otherwise read a result that
    // does not fit the row.
    ASSERT_EQ(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &line, &problem),
              c.accepted);
    if (!c.accepted) {
      ASSERT_NE(problem.problem, nullptr);
      // Searching backwards from position 0 can match only at the start, so this is a prefix test;
      // the rest of the message may change freely.
      EXPECT_EQ(std::string(problem.problem).rfind(c.problem, 0), 0u) << problem.problem;
      continue;
    }
    EXPECT_EQ(line.mode, c.mode);
    EXPECT_EQ(line.windowGiven, c.windowGiven);
    if (c.windowGiven) {
      // Accepted rows write the window as 0x10 or 16, both 16. A new accepted row with another
      // handle would need an expected value of its own.
      EXPECT_EQ(line.window, 16u);
    }
    // Order matters as well as content: "area Volume fixed-6 2" must give 1, 4, 6, 2, as typed.
    EXPECT_EQ(line.kinds, c.kinds);
  }
}

}  // namespace
