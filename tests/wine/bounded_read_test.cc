// Calls that must end in time, and long histories whose lines the rich edit cannot hand
// over whole, under Wine against the sample host in its own process.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testing/windows/mass_prop_library.h"
#include "testing/windows/result_lines.h"
#include "testing/windows/sample_host_process.h"

namespace {

constexpr MassProps kOlder = {33.5, 3.75, 303.5};
constexpr MassProps kNewest = {7.25, -1.5, 96.125};

// Label-free command lines of |length| bytes or a little less.
std::string Quiet(std::size_t length) { return FillerLines(length); }

class BoundedReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.loaded());
    ASSERT_TRUE(host_.Start()) << host_.error();
  }

  // Milliseconds that GetMassProp(frame, kind) took, its answer in |*answer|.
  DWORD Timed(unsigned int kind, double* answer) {
    const DWORD start = GetTickCount();
    *answer = library_(host_.frame(), kind);
    return GetTickCount() - start;
  }

  void ExpectAnswers(const MassProps& props, const std::string& what) {
    EXPECT_EQ(library_.Answers(host_.frame()), props) << what;
  }

  MassPropLibrary library_;
  SampleHostProcess host_;
};

// A host busy for 12 s: each call gives up within its budget of about 5 s, and the first
// call after the host runs again answers.
TEST_F(BoundedReadTest, StalledHostAnswersWithinTheBudget) {
  for (const std::size_t length : {1000u, 200000u}) {
    SCOPED_TRACE(length);
    ASSERT_TRUE(host_.SetHistory(ResultLines(kOlder, "older") + Quiet(length) +
                                 ResultLines(kNewest, "newest")));
    ASSERT_TRUE(host_.Stall(12000));
    Sleep(100);  // the host is asleep now
    const DWORD stalledAt = GetTickCount();
    for (const unsigned int kind : {1u, 3u}) {
      double answer = -1.0;
      const DWORD ms = Timed(kind, &answer);
      std::printf(
          "[          ] history of %u characters, host stalled: kind %u answered %g "
          "after %lu ms\n",
          static_cast<unsigned>(length), kind, answer, static_cast<unsigned long>(ms));
      EXPECT_LE(ms, 6000u) << "kind " << kind;
      EXPECT_EQ(answer, kind == 3 ? 3.0 : 0.0) << "kind " << kind;
    }
    // Wait for the host to run again, then it answers at once.
    const DWORD elapsed = GetTickCount() - stalledAt;
    if (elapsed < 12500) Sleep(12500 - elapsed);
    double answer = 0.0;
    EXPECT_LE(Timed(1, &answer), 2000u);
    EXPECT_EQ(answer, kNewest.area);
  }
}

// The 8-bit WM_GETTEXT (the form the text comes in) gives up at its timeout too; the
// 8-bit WM_GETTEXTLENGTH would not.
TEST_F(BoundedReadTest, EightBitTextMessageHonoursItsTimeout) {
  ASSERT_TRUE(host_.SetHistory(ResultLines(kNewest, "newest")));
  ASSERT_TRUE(host_.Stall(4000));
  Sleep(100);
  char text[256] = {};
  DWORD_PTR copied = 0;
  const DWORD start = GetTickCount();
  const LRESULT sent =
      SendMessageTimeoutA(host_.history(), WM_GETTEXT, sizeof text,
                          reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 1000, &copied);
  const DWORD ms = GetTickCount() - start;
  EXPECT_EQ(sent, 0);
  EXPECT_GE(ms, 900u);
  EXPECT_LE(ms, 2000u);
  Sleep(4000);
}

TEST_F(BoundedReadTest, ShortHistoryEndingInItsNumberKeepsItsLastCharacter) {
  ASSERT_TRUE(host_.SetHistory("Command: AREA\r\nArea = 77"));
  EXPECT_EQ(library_(host_.frame(), 1), 77.0);
  ASSERT_TRUE(host_.SetHistory("Command: VOLUME\r\nVolume = 1.5e5"));
  EXPECT_EQ(library_(host_.frame(), 4), 150000.0);
}

TEST_F(BoundedReadTest, LongHistories) {
  const std::string older = ResultLines(kOlder, "older") + Quiet(100000);
  // One line of 250 characters, not wrapped, its labels past character 119.
  const std::string padding(130, '-');
  char longLine[512];
  std::snprintf(longLine, sizeof longLine,
                "%s Area = %.3f Area Centroid = %.3f,0.5 Volume = %.3f (line)",
                padding.c_str(), kNewest.area, kNewest.centroidX, kNewest.volume);
  std::string line = longLine;
  line.append(250 - line.size(), '.');
  struct Case {
    const char* name;
    std::string history;
    MassProps expected;
  };
  const Case cases[] = {
      {"the newest line of 250 characters", older + "Command: MASSPROP\r\n" + line,
       kNewest},
      {"the newest labels 30,000 bytes back",
       older + ResultLines(kNewest, "newest") + Quiet(30000), kNewest},
      {"no label at all", Quiet(100000) + "Command: ", {0.0, 0.0, 0.0}},
      {"1,000,000 characters", older + Quiet(900000) + ResultLines(kNewest, "newest"),
       kNewest},
      {"ends in its number", older + "Command: AREA\r\nArea = 77", {77.0, 0.0, 0.0}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(host_.SetHistory(c.history)) << c.name;
    if (c.expected.area == 77.0) {
      EXPECT_EQ(library_(host_.frame(), 1), 77.0) << c.name;
      continue;
    }
    ExpectAnswers(c.expected, c.name);
  }
}

}  // namespace
