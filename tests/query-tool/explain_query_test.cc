#include "tools/massprop-query/explain_query.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// A long history's read line: the block it was copied into, or, over the 32 MiB cap, that
// no block was made and why; never "its newest 0 bytes" of a copy that never was.
TEST(ExplainQuery, ALongHistorysReadSaysWhetherItWasCopied) {
  struct Case {
    unsigned long long copyBytes;
    bool answered;
    int32_t length;
    const char* read;  // the read line, after "  read:        "
  };
  const Case kCases[] = {
      {112582, true, 64999,
       "long history, copied whole into a block of 112582 bytes: its newest 64999 bytes"},
      {HISTORY_COPY_LIMIT, true, 64999,
       "long history, copied whole into a block of 33554432 bytes: its newest 64999 "
       "bytes"},
      {36818214, false, 0,
       "long history, not copied: a whole copy would take 36818214 bytes, more than the "
       "33554432 (32 MiB) a call may take; the history counts as unanswered"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.copyBytes);
    QueryTrace trace;
    trace.lookup.history = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10056));
    trace.read.reportedChars = 32727301;
    trace.read.way = ReadReport::Way::kWholeCopy;
    trace.read.copyBytes = c.copyBytes;
    trace.read.answered = c.answered;
    trace.length = c.length;
    const std::string account = ExplainQuery(nullptr, "given", 1, trace);
    const size_t at = account.find("  read:        ");
    ASSERT_NE(at, std::string::npos) << account;
    EXPECT_EQ(account.substr(at + 15, account.find('\n', at) - at - 15), c.read);
  }
}

}  // namespace
