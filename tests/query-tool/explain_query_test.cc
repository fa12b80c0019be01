#include "tools/massprop-query/explain_query.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The account of a kind 1 whose label was found and whose number text starts after the
// byte |skipped|, with no host lookup to tell of.
std::string AccountWithSkipped(int skipped) {
  QueryTrace trace;
  trace.length = 40;
  trace.label = 14;
  trace.skipped = skipped;
  return ExplainQuery(nullptr, "given", 1, trace);
}

TEST(ExplainQuery, NamesTheSkippedByteOnlyWhenItIsNoSpace) {
  struct Case {
    int skipped;
    const char* shown;  // null: no line for it
  };
  const Case kCases[] = {
      {' ', nullptr},  {'\t', nullptr}, {'\r', nullptr}, {'\n', nullptr},
      {'\v', nullptr}, {'\f', nullptr}, {-1, nullptr},   {'1', "'1'"},
      {'-', "'-'"},    {0xA0, "'\\xA0'"}, {'\'', "'''"},  {0, "'\\x00'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.skipped);
    QueryTrace trace;
    trace.skipped = c.skipped;
    EXPECT_EQ(SkippedANonSpace(trace), c.shown != nullptr);
    const std::string account = AccountWithSkipped(c.skipped);
    const size_t at = account.find("  skipped:     ");
    if (c.shown == nullptr) {
      EXPECT_EQ(at, std::string::npos) << account;
      continue;
    }
    ASSERT_NE(at, std::string::npos) << account;
    EXPECT_EQ(account.substr(at, account.find('\n', at) - at),
              std::string("  skipped:     the byte after \"Area =\" is ") + c.shown +
                  ", not a space: the number's first character was skipped");
    // Right below the label, which it is about.
    EXPECT_LT(account.find("  label:"), at);
    EXPECT_GT(account.find("  last \"(\":"), at);
  }
}

}  // namespace
