// Command histories longer than the library's 65,000-byte buffer, under Wine against the
// sample host's rich edit control: the answer comes from the newest lines of one whole
// copy.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/sample_host_process.h"
#include "testing/windows/mass_prop_library.h"
#include "testing/windows/result_lines.h"

namespace {

constexpr MassProps kFirst = {11.5, 1.75, 101.5};
constexpr MassProps kMiddle = {22.5, 2.75, 202.5};
constexpr MassProps kOlder = {33.5, 3.75, 303.5};
constexpr MassProps kNewest = {7.25, -1.5, 96.125};
constexpr MassProps kLongLine = {55.25, 5.5, 505.5};

// |length| bytes: a result block at the start, one in the middle, one right before the
// newest at the end, and label-free command lines between them. The last "(" stands just
// before the final CR LF, so that a read of the first 64,999 bytes misses it from a
// length of 65,002 on.
std::string LongHistory(std::size_t length) {
  const std::string first = ResultLines(kFirst, "first");
  const std::string middle = ResultLines(kMiddle, "middle");
  std::string tail = ResultLines(kOlder, "older") + ResultLines(kNewest, "newest");
  tail.replace(tail.size() - 9, 9, "(\r\n");  // "(newest)\r\n" -> "(\r\n"
  const std::size_t fill = length - first.size() - middle.size() - tail.size();
  return first + FillerLines(fill / 2) + middle + FillerLines(fill - fill / 2) + tail;
}

// One line of |length| bytes and its CR LF: a result block at its start, then text
// without labels; or that text first and the block at the line's end.
std::string OneLongLine(const MassProps& props, std::size_t length,
                        bool blockFirst = true) {
  char block[160];
  std::snprintf(block, sizeof block,
                "Area = %.3f Area Centroid = %.3f,0.5 Volume = %.3f (line) ", props.area,
                props.centroidX, props.volume);
  const std::string text(length - std::strlen(block) - 2, '-');
  return (blockFirst ? block + text : text + block) + "\r\n";
}

class LongHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(library_.loaded()); }

  void StartHost(bool plainHistory, bool wrapLines = false) {
    SampleHostOptions options;
    options.plainHistory = plainHistory;
    options.wrapLines = wrapLines;
    ASSERT_TRUE(host_.Start(options)) << host_.error();
  }

  // The length the control reports, to know the test's history is the one intended. In
  // its wide form: for the 8-bit one Wine copies the whole text across once more.
  LRESULT ReportedLength() const {
    return SendMessageW(host_.history(), WM_GETTEXTLENGTH, 0, 0);
  }

  void ExpectAnswers(const MassProps& props, const std::string& what) {
    EXPECT_EQ(library_.Answers(host_.frame()), props) << what;
  }

  MassPropLibrary library_;
  SampleHostProcess host_;
};

class LongHistoryLengthTest : public LongHistoryTest,
                              public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LongHistoryLengthTest, NewestAnswer) {
  StartHost(false);
  const std::size_t length = GetParam();
  ASSERT_TRUE(host_.SetHistory(LongHistory(length)));
  ASSERT_EQ(ReportedLength(), static_cast<LRESULT>(length));
  ExpectAnswers(kNewest, "history of " + std::to_string(length) + " characters");
}

// Either side of the buffer's 65,000 bytes, and far beyond it.
INSTANTIATE_TEST_SUITE_P(Lengths, LongHistoryLengthTest,
                         ::testing::Values(64990, 64998, 64999, 65000, 65001, 65002, 65010,
                                           200000, 2000000),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return "Length" + std::to_string(info.param);
                         });

TEST_F(LongHistoryTest, LastLineLongerThanTheBuffer) {
  StartHost(false);
  // Results and more than a buffer of text stand before the long line: an answer from the
  // start of the text or from the lines before the long one would not be kLongLine's.
  const std::string before = LongHistory(100000);
  struct Case {
    const char* name;
    std::string history;
    MassProps expected;
  };
  const Case cases[] = {
      // Its labels stand 69,900 bytes before the end: beyond the newest 64,999 bytes.
      {"its results at its start", before + OneLongLine(kLongLine, 70000), {0.0, 0.0, 0.0}},
      {"its results at its end", before + OneLongLine(kLongLine, 70000, false), kLongLine},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(host_.SetHistory(c.history));
    ASSERT_EQ(ReportedLength(), static_cast<LRESULT>(c.history.size()));
    ExpectAnswers(c.expected, c.name);
  }
}

// 2,600 result lines ending in |lineEnd|, "Area = N.5" the newest of them for N = 2600.
std::string NumberedResults(const std::string& lineEnd) {
  std::string text;
  for (int n = 1; n <= 2600; ++n) {
    text += "Command: AREA" + lineEnd + "Area = " + std::to_string(n) +
            ".5, Perimeter = 1 (" + std::to_string(n) + ")" + lineEnd;
  }
  return text + "Command: ";
}

// The newest bytes answer, whatever the line ends and however long the newest line: with
// no line start among them, or the only one after the newest label.
TEST_F(LongHistoryTest, NewestBytesAnswerWhateverTheLineEnds) {
  const std::string run(70000, 'x');
  struct Case {
    const char* name;
    bool plainHistory;  // the plain control, which keeps the line ends it is given
    std::string history;
    double area;
  };
  const Case cases[] = {
      {"one line, no line end", false, "Area = 1 " + run + " Area = 2", 2.0},
      {"the line start after the newest label", false,
       "Area = 1.5\r\nArea = 9 " + run + " Area = 2\r\nCommand: ", 2.0},
      {"lines ending in LF alone", true, NumberedResults("\n"), 2600.5},
      {"lines ending in CR alone", true, NumberedResults("\r"), 2600.5},
      {"LF alone, the line start after the newest label", true,
       "Area = 1.5\nArea = 9 " + run + " Area = 2\nCommand: ", 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleHostOptions options;
    options.plainHistory = c.plainHistory;
    options.keepLineEnds = c.plainHistory;
    ASSERT_TRUE(host_.Start(options)) << host_.error();
    ASSERT_TRUE(host_.SetHistory(c.history));
    // The control reports the history as given: the plain one with its own line ends.
    ASSERT_EQ(ReportedLength(), static_cast<LRESULT>(c.history.size()));
    EXPECT_EQ(library_(host_.frame(), 1), c.area);
  }
}

TEST_F(LongHistoryTest, WrappedLines) {
  StartHost(false, true);
  // Lines of a few hundred characters, each several display lines of the control; the
  // newest result stands at the start of the last one.
  std::string filler;
  while (filler.size() < 200000) {
    for (int i = 0; i < 40; ++i) filler += "regen ";
    filler += "\r\n";
  }
  const std::string history = ResultLines(kFirst, "first") + filler +
                              ResultLines(kOlder, "older") + OneLongLine(kNewest, 400);
  ASSERT_TRUE(host_.SetHistory(history));
  ASSERT_GT(SendMessageA(host_.history(), EM_GETLINECOUNT, 0, 0), 2 * 200000 / 242);
  ExpectAnswers(kNewest, "a history of wrapped lines");
}

// True when the control breaks a display line right before the character at |index|
// (rich edit indexes: a paragraph break counts one character).
bool DisplayLineStartsAt(HWND hwnd, LRESULT index) {
  const LRESULT line = SendMessageA(hwnd, EM_LINEFROMCHAR, static_cast<WPARAM>(index), 0);
  return line > 0 &&
         SendMessageA(hwnd, EM_LINEINDEX, static_cast<WPARAM>(line), 0) == index;
}

TEST_F(LongHistoryTest, LabelAcrossAWrap) {
  StartHost(false, true);
  // A last line whose "Area =" the control wraps between "Area " and "=": read back with
  // a line end put in at the wrap, the label would not be found there. The word before
  // it grows until the wrap falls in that place.
  std::string line;
  std::size_t equals = 0;
  bool found = false;
  for (std::size_t pad = 1; pad < 300 && !found; ++pad) {
    line = std::string(pad, 'x') +
           " Area =\xB2"
           "8.500 (wrap) then more words to wrap";
    equals = line.find('=');
    ASSERT_TRUE(host_.SetHistory(line + "\r\n"));
    found = DisplayLineStartsAt(host_.history(), static_cast<LRESULT>(equals));
  }
  ASSERT_TRUE(found) << "no wrap before the label's \"=\"";

  const std::string before = LongHistory(200000);
  ASSERT_TRUE(host_.SetHistory(before + line + "\r\n"));
  // Where the line starts in the control: each CR LF before it counts one character.
  const LRESULT start =
      static_cast<LRESULT>(before.size()) -
      static_cast<LRESULT>(std::count(before.begin(), before.end(), '\n'));
  ASSERT_TRUE(DisplayLineStartsAt(host_.history(), start + static_cast<LRESULT>(equals)));
  EXPECT_EQ(library_(host_.frame(), 1), 8.5);
}

TEST_F(LongHistoryTest, ControlWithoutLineMessagesIsCopiedWhole) {
  StartHost(true);
  ASSERT_EQ(SendMessageA(host_.history(), EM_GETLINECOUNT, 0, 0), 0);
  ASSERT_TRUE(host_.SetHistory(LongHistory(1000)));
  ExpectAnswers(kNewest, "a short history");
  ASSERT_TRUE(host_.SetHistory(LongHistory(200000)));
  ASSERT_EQ(ReportedLength(), 200000);
  ExpectAnswers(kNewest, "a history of 200,000 characters");
}

// The host prints between the length and the copy, as much as a command's output: the
// newest result answers. A short history that grows past the buffer is read as a long
// one; a long one that grows past its copy's room (an eighth) is copied once more into a
// block of the new size; within the room one copy holds it. The growth is armed once the
// history is in place, right before the call: a length that another program asks before,
// looking at the host, cannot spend it.
TEST_F(LongHistoryTest, HistoryGrowingBetweenTheLengthAndTheCopy) {
  struct Case {
    const char* name;
    std::size_t length;
    std::size_t growth;
  };
  const Case cases[] = {
      {"a short history grows past the buffer", 60000, 20000},
      {"a long history grows past its room", 100000, 40000},
      {"a long history grows within its room", 200000, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(host_.Start()) << host_.error();
    ASSERT_TRUE(host_.SetHistory(LongHistory(c.length)));
    ASSERT_TRUE(host_.GrowOnNextLength(c.growth));
    // The result line printed after the call's length: "... Area = 1.5 (1)".
    EXPECT_EQ(library_(host_.frame(), 1), 1.5);
    // It grew as much as the case says, and prints no more.
    ASSERT_GE(ReportedLength(), static_cast<LRESULT>(c.length + c.growth));
    EXPECT_EQ(library_(host_.frame(), 4), kNewest.volume);
  }
}

TEST_F(LongHistoryTest, HistoryGrowingWhileThreadsRead) {
  StartHost(false);
  ASSERT_TRUE(host_.SetHistory(LongHistory(200000)));
  // Each appended result stands on one line, so that the newest part of the history holds
  // whole results after its first line. A read that catches the last line half-way may
  // find no answer (0.0); any other answer must be an area the history held.
  std::set<double> held = {kFirst.area, kMiddle.area, kOlder.area, kNewest.area, 0.0};
  std::vector<std::string> appends;
  for (int i = 0; i < 30; ++i) {
    const MassProps props = {40.5 + i, 1.0, 2.0};
    held.insert(props.area);
    appends.push_back(OneLongLine(props, 120));
  }
  std::atomic<bool> done{false};
  std::vector<std::vector<double>> stray(4);
  std::vector<std::thread> threads;
  const HWND frame = host_.frame();
  for (std::size_t t = 0; t < stray.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 3 || (!done && i < 500); ++i) {
        const double answer = library_(frame, 1);
        if (held.count(answer) == 0) stray[t].push_back(answer);
      }
    });
  }
  for (const std::string& line : appends) {
    ASSERT_TRUE(host_.AppendHistory(line));
    Sleep(10);
  }
  done = true;
  for (std::thread& t : threads) t.join();
  for (std::size_t t = 0; t < stray.size(); ++t) {
    for (double answer : stray[t])
      ADD_FAILURE() << "thread " << t << " answered " << answer;
  }
  EXPECT_EQ(library_(frame, 1), 40.5 + 29);
}

}  // namespace
