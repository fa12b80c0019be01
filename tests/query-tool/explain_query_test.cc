#include "tools/massprop-query/explain_query.h"

#include "host/limits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <string>

#include "tools/massprop-query/host_state.h"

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
      {' ', nullptr},  {'\t', nullptr},   {'\r', nullptr}, {'\n', nullptr},
      {'\v', nullptr}, {'\f', nullptr},   {-1, nullptr},   {'1', "'1'"},
      {'-', "'-'"},    {0xA0, "'\\xA0'"}, {'\'', "'''"},   {0, "'\\x00'"},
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
    ReadReport::Failure failure;
    int32_t length;
    const char* read;  // the read line, after "  read:        "
  };
  const Case kCases[] = {
      {112582, ReadReport::Failure::kNone, 64999,
       "long history, copied whole into a block of 112582 bytes: its newest 64999 bytes"},
      {HISTORY_COPY_LIMIT, ReadReport::Failure::kNone, 64999,
       "long history, copied whole into a block of 33554432 bytes: its newest 64999 "
       "bytes"},
      {36818214, ReadReport::Failure::kNoCopy, 0,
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
    trace.read.failure = c.failure;
    trace.length = c.length;
    const std::string account = ExplainQuery(nullptr, "given", 1, trace);
    const size_t at = account.find("  read:        ");
    ASSERT_NE(at, std::string::npos) << account;
    EXPECT_EQ(account.substr(at + 15, account.find('\n', at) - at - 15), c.read);
  }
}

// The label line says whether the label was looked for at all: with no text read it was
// not, and "not in the text read" would blame the history.
TEST(ExplainQuery, TheLabelLineSaysWhenNoTextWasRead) {
  struct Case {
    const char* name;
    bool history;
    ReadReport::Failure failure;
    const char* label;  // the label line, after "  label:       "
  };
  const Case kCases[] = {
      {"read", true, ReadReport::Failure::kNone, "\"Area =\" is not in the text read"},
      {"no history", false, ReadReport::Failure::kGone,
       "\"Area =\" not looked for: no text was read"},
      {"unanswered", true, ReadReport::Failure::kTimedOut,
       "\"Area =\" not looked for: no text was read"},
      {"gone before its text", true, ReadReport::Failure::kGone,
       "\"Area =\" not looked for: no text was read"},
      {"counts that contradict themselves", true, ReadReport::Failure::kContradicted,
       "\"Area =\" not looked for: no text was read"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QueryTrace trace;
    if (c.history) trace.lookup.history = reinterpret_cast<HWND>(uintptr_t{0x10056});
    trace.read.failure = c.failure;
    const std::string account = ExplainQuery(nullptr, "given", 1, trace);
    const size_t at = account.find("  label:       ");
    ASSERT_NE(at, std::string::npos) << account;
    EXPECT_EQ(account.substr(at + 15, account.find('\n', at) - at - 15), c.label);
  }
}

// The exit status a read gives: a control that went away before its text arrived is no
// host, as its code is 1400; one that did not answer, or whose counts contradict
// themselves, is a host that gave no answer.
TEST(ExplainQuery, HostStateFollowsWhyTheReadFailed) {
  struct Case {
    ReadReport::Failure failure;
    HostState state;
  };
  const Case kCases[] = {
      {ReadReport::Failure::kNone, HostState::kAnswered},
      {ReadReport::Failure::kGone, HostState::kNoHost},
      {ReadReport::Failure::kTimedOut, HostState::kUnanswered},
      {ReadReport::Failure::kNoCopy, HostState::kUnanswered},
      {ReadReport::Failure::kContradicted, HostState::kUnanswered},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.failure));
    QueryTrace trace;
    trace.lookup.history = reinterpret_cast<HWND>(uintptr_t{0x10056});
    trace.read.failure = c.failure;
    EXPECT_EQ(HostStateOf(trace), c.state);
  }
}

// The last line names the code the call leaves as the thread's last error, as the header
// lists them; each has a name and a meaning of its own.
TEST(ExplainQuery, TheLastLineNamesTheLastError) {
  const DWORD kCodes[] = {
      ERROR_SUCCESS,   ERROR_INVALID_PARAMETER, ERROR_INVALID_WINDOW_HANDLE,
      ERROR_TIMEOUT,   ERROR_NOT_ENOUGH_MEMORY, ERROR_BAD_LENGTH,
      ERROR_NOT_FOUND, ERROR_INVALID_DATA,      ERROR_INSUFFICIENT_BUFFER};
  std::set<std::string> meanings;
  for (const DWORD code : kCodes) {
    SCOPED_TRACE(code);
    ASSERT_NE(LastErrorMeaning(code), nullptr);
    meanings.insert(LastErrorMeaning(code));
    QueryTrace trace;
    trace.lastError = code;
    const std::string account = ExplainQuery(nullptr, "given", 1, trace);
    EXPECT_NE(account.find("  last error:  " + std::to_string(code) + " " +
                           LastErrorName(code) + ": " + LastErrorMeaning(code) + "\n"),
              std::string::npos)
        << account;
  }
  EXPECT_EQ(meanings.size(), std::size(kCodes));
  EXPECT_EQ(LastErrorMeaning(ERROR_ACCESS_DENIED), nullptr);
}

// The figure a meaning gives is the library's limit.
TEST(ExplainQuery, TheMeaningsFiguresAreTheLimits) {
  EXPECT_NE(
      std::string(LastErrorMeaning(ERROR_INSUFFICIENT_BUFFER))
          .find("past the " + std::to_string(NUMBER_TEXT_CAPACITY - 1) + " bytes kept"),
      std::string::npos);
}

}  // namespace
