#include "host/read_transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/send_history_message.h"
#include "query/transcript.h"
#include "tests/host/host_tree.h"
#include "tests/standin/window_system.h"

namespace {

constexpr size_t kGuard = 64;
constexpr char kGuardByte = 0x5A;

// A zero-filled transcript buffer followed by guard bytes that no read may touch.
struct Buffer {
  std::vector<char> bytes = std::vector<char>(TRANSCRIPT_CAPACITY + kGuard, '\0');
  Buffer() { std::memset(bytes.data() + TRANSCRIPT_CAPACITY, kGuardByte, kGuard); }
  char* data() { return bytes.data(); }
  std::string Text(size_t n) const { return std::string(bytes.data(), n); }
  bool ZeroFrom(size_t from) const {
    for (size_t i = from; i < TRANSCRIPT_CAPACITY; ++i) {
      if (bytes[i] != '\0') return false;
    }
    return true;
  }
  bool GuardIntact() const {
    for (size_t i = 0; i < kGuard; ++i) {
      if (bytes[TRANSCRIPT_CAPACITY + i] != kGuardByte) return false;
    }
    return true;
  }
};

class ReadTranscriptTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::Reset(); }
};

struct Case {
  const char* name;
  std::string text;
  LRESULT reported;          // -1: the text's own length
  int32_t length;            // handed to the analysis
  WPARAM capacity;           // passed with WM_GETTEXT
  std::string transcript;    // then zero bytes to the end
};

TEST_F(ReadTranscriptTest, CopiesAllButTheLastCharacterOfTheReportedLength) {
  const std::string full(TRANSCRIPT_CAPACITY, 'f');
  const Case cases[] = {
      {"exact report", "Area = 12.5 (", -1, 13, 13, "Area = 12.5 "},
      {"one character", "A", -1, 1, 1, ""},
      {"empty history", "", -1, 0, 0, ""},
      {"line ends arrive as CR LF", "a\r\nb (", -1, 6, 6, "a\r\nb "},
      {"report above the text", "abc", 10, 10, 10, "abc"},
      {"report below the text", "abcdef", 3, 3, 3, "ab"},
      {"negative report", "abc", -5, 0, 0, ""},
      {"exactly the capacity", full, -1, TRANSCRIPT_CAPACITY, TRANSCRIPT_CAPACITY,
       full.substr(0, TRANSCRIPT_CAPACITY - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    const hosttree::Host host = hosttree::AddDockedHost(c.text);
    if (c.reported != -1) standin::BehaviourOf(host.history).reportedLength = c.reported;
    Buffer buffer;
    EXPECT_EQ(ReadTranscript(host.history, buffer.data()), c.length);
    EXPECT_EQ(buffer.Text(c.transcript.size()), c.transcript);
    EXPECT_TRUE(buffer.ZeroFrom(c.transcript.size()));
    EXPECT_TRUE(buffer.GuardIntact());
    const std::vector<standin::Call> sends = hosttree::Sends();
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_EQ(sends[0].msg, static_cast<UINT>(WM_GETTEXTLENGTH));
    EXPECT_EQ(sends[1].msg, static_cast<UINT>(WM_GETTEXT));
    EXPECT_EQ(sends[1].wParam, c.capacity);
  }
}

TEST_F(ReadTranscriptTest, EveryMessageToAnotherProcessIsBoundedAndAbortsIfHung) {
  const hosttree::Host host = hosttree::AddDockedHost("Area = 1 (");
  Buffer buffer;
  ReadTranscript(host.history, buffer.data());
  for (const standin::Call& send : hosttree::Sends()) {
    EXPECT_EQ(send.function, "SendMessageTimeoutA");
    EXPECT_EQ(send.flags, static_cast<UINT>(SMTO_ABORTIFHUNG));
    EXPECT_EQ(send.timeoutMs, HISTORY_MESSAGE_TIMEOUT_MS);
    EXPECT_EQ(send.window, host.history);
  }
}

TEST_F(ReadTranscriptTest, MissingOrHungControlGivesAnEmptyTranscript) {
  struct Failure {
    const char* name;
    void (*arrange)(const hosttree::Host& host);
    bool nullWindow;
  };
  const Failure failures[] = {
      {"no control", [](const hosttree::Host&) {}, true},
      {"control gone", [](const hosttree::Host& h) { standin::RemoveWindow(h.history); },
       false},
      {"host hung", [](const hosttree::Host& h) { standin::BehaviourOf(h.history).hung = true; },
       false},
      {"control gone between the messages",
       [](const hosttree::Host& h) {
         const HWND history = h.history;
         standin::BehaviourOf(history).onMessage = [history](UINT msg, WPARAM) {
           if (msg == WM_GETTEXTLENGTH) standin::RemoveWindow(history);
         };
       },
       false},
      {"text arrives as the wait runs out",
       [](const hosttree::Host& h) {
         const HWND history = h.history;
         standin::BehaviourOf(history).onMessage = [history](UINT msg, WPARAM) {
           if (msg == WM_GETTEXT) standin::BehaviourOf(history).timesOutAfterAnswer = true;
         };
       },
       false},
      {"host hangs between the messages",
       [](const hosttree::Host& h) {
         const HWND history = h.history;
         standin::BehaviourOf(history).onMessage = [history](UINT msg, WPARAM) {
           if (msg == WM_GETTEXTLENGTH) standin::BehaviourOf(history).hung = true;
         };
       },
       false},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    standin::Reset();
    const hosttree::Host host = hosttree::AddDockedHost("Area = 12.5 (");
    f.arrange(host);
    standin::ClearLog();
    Buffer buffer;
    EXPECT_EQ(ReadTranscript(f.nullWindow ? nullptr : host.history, buffer.data()), 0);
    EXPECT_TRUE(buffer.ZeroFrom(0));
    EXPECT_TRUE(buffer.GuardIntact());
    EXPECT_EQ(hosttree::Sends().size(), 2u);
  }
}

// A control owned by another thread of the caller's own process gets our buffer pointer
// itself; a send that timed out would let that thread write into it after we returned.
TEST_F(ReadTranscriptTest, ControlOfTheCallersOwnProcessIsNeverLeftWithOurBuffer) {
  const hosttree::Host host = hosttree::AddDockedHost("Area = 2.5 (", standin::kCallerProcess,
                                                      standin::kCallerThread + 1);
  standin::BehaviourOf(host.history).hung = true;  // busy for longer than any timeout
  Buffer buffer;
  EXPECT_EQ(ReadTranscript(host.history, buffer.data()), 12);
  EXPECT_EQ(buffer.Text(12), std::string("Area = 2.5 \0", 12));
  EXPECT_EQ(standin::LateWrites(), 0);
  for (const standin::Call& send : hosttree::Sends()) EXPECT_EQ(send.function, "SendMessageA");
}

TEST_F(ReadTranscriptTest, OversizedReportIsBoundedByTheCapacity) {
  // A control that does not answer line messages gets the start of its text.
  const std::string text = std::string(TRANSCRIPT_CAPACITY + 500, 'o') + "Area = 9 (";
  const hosttree::Host host = hosttree::AddDockedHost(text);
  standin::BehaviourOf(host.history).answersLineMessages = false;
  Buffer buffer;
  EXPECT_EQ(ReadTranscript(host.history, buffer.data()), TRANSCRIPT_CAPACITY);
  EXPECT_EQ(buffer.Text(TRANSCRIPT_CAPACITY - 1), text.substr(0, TRANSCRIPT_CAPACITY - 1));
  EXPECT_TRUE(buffer.ZeroFrom(TRANSCRIPT_CAPACITY - 1));
  EXPECT_TRUE(buffer.GuardIntact());
  const std::vector<standin::Call> sends = hosttree::Sends();
  EXPECT_EQ(sends.back().msg, static_cast<UINT>(WM_GETTEXT));
  EXPECT_EQ(sends.back().wParam, static_cast<WPARAM>(TRANSCRIPT_CAPACITY));
}

// ---- Long histories: the newest whole lines that fit.

constexpr size_t kLineRoom = TRANSCRIPT_CAPACITY - 1;

// Result lines numbered from 0, CR LF between them, until the text holds |total|
// characters or a little more; the newest line is |newest|.
std::string ResultLines(size_t total, const std::string& newest) {
  std::string text;
  for (int i = 0; text.size() + newest.size() < total; ++i) {
    text += "Area = " + std::to_string(i) + ".5, Perimeter = 11.0 (line " + std::to_string(i) +
            ")\r\n";
  }
  return text + newest;
}

// The longest end of |text| that starts at a display line (paragraphs wrapped at
// |wrap| characters, 0: none) and holds at most kLineRoom bytes.
std::string NewestWholeLines(const std::string& text, size_t wrap) {
  std::vector<size_t> starts;
  size_t from = 0;
  for (;;) {
    const size_t end = std::min(text.find("\r\n", from), text.size());
    starts.push_back(from);
    for (size_t at = from + wrap; wrap > 0 && at < end; at += wrap) starts.push_back(at);
    if (end == text.size()) break;
    from = end + 2;
  }
  for (const size_t start : starts) {
    if (text.size() - start <= kLineRoom) return text.substr(start);
  }
  return "";
}

struct LongCase {
  const char* name;
  std::string text;
  int32_t wrap;
};

std::vector<LongCase> LongCases() {
  std::string exact = std::string(kLineRoom - 2, 'e') + "\r\n";  // fills the room exactly
  std::string oneChar;
  while (oneChar.size() < 100000) oneChar += "a\r\nb\r\n";
  std::string blanks;
  for (int i = 0; blanks.size() < 150000; ++i) {
    blanks += "Volume = " + std::to_string(i) + " (\r\n\r\n\r\n";
  }
  std::string overByOne = ResultLines(70000, "Area = 7.25 (newest)");
  overByOne.insert(0, std::string(TRANSCRIPT_CAPACITY + 1 - overByOne.size() % 70000, 'p'));
  return {
      {"200,000 characters", ResultLines(200000, "Area = 7.25, Perimeter = 11.0 (newest)"), 0},
      {"2,000,000 characters", ResultLines(2000000, "Command: "), 0},
      {"one over the capacity", ResultLines(TRANSCRIPT_CAPACITY + 1, "Command: "), 0},
      {"whole lines that fill the room exactly", "old\r\n" + exact + "x", 0},
      {"ends in a line break", ResultLines(100000, "") , 0},
      {"blank lines", blanks, 0},
      {"one-character lines", oneChar, 0},
      {"only line breaks", std::string(0, ' ') + [] {
         std::string breaks;
         while (breaks.size() < 80000) breaks += "\r\n";
         return breaks;
       }(), 0},
      {"wrapped display lines", ResultLines(120000, "Area = 7.25 (newest)"), 16},
      {"wrapped, one paragraph", std::string(90000, 'w') + "Area = 7.25 (", 50},
  };
}

TEST_F(ReadTranscriptTest, LongHistoryGivesItsNewestWholeLines) {
  for (const LongCase& c : LongCases()) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    const hosttree::Host host = hosttree::AddDockedHost(c.text);
    standin::BehaviourOf(host.history).wrapWidth = c.wrap;
    const std::string expected = NewestWholeLines(c.text, static_cast<size_t>(c.wrap));
    ASSERT_GT(c.text.size(), static_cast<size_t>(TRANSCRIPT_CAPACITY));
    ASSERT_FALSE(expected.empty());
    Buffer buffer;
    EXPECT_EQ(ReadTranscript(host.history, buffer.data()), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(buffer.Text(expected.size()), expected);
    EXPECT_TRUE(buffer.ZeroFrom(expected.size()));
    EXPECT_TRUE(buffer.GuardIntact());
    for (const standin::Call& send : hosttree::Sends()) {
      EXPECT_EQ(send.function, "SendMessageTimeoutA");
      EXPECT_NE(send.msg, static_cast<UINT>(WM_GETTEXT));
    }
  }
}

TEST_F(ReadTranscriptTest, LongLinesAreTakenWholeOrNotAtAll) {
  std::string text;
  for (int i = 0; text.size() < 200000; ++i) {
    text += std::string(1000 + static_cast<size_t>(i % 7) * 100, static_cast<char>('a' + i % 26)) +
            "\r\n";
  }
  text += "Area = 7.25 (";
  const hosttree::Host host = hosttree::AddDockedHost(text);
  Buffer buffer;
  const int32_t length = ReadTranscript(host.history, buffer.data());
  const std::string transcript = buffer.Text(static_cast<size_t>(length));
  // A line of n characters is read while 2n bytes are free, so at most two of the
  // longest lines' worth of the room stays empty.
  EXPECT_GE(length, static_cast<int32_t>(kLineRoom) - 2 * 1602);
  EXPECT_LE(length, static_cast<int32_t>(kLineRoom));
  EXPECT_EQ(text.substr(text.size() - transcript.size()), transcript);
  EXPECT_EQ(text.substr(text.size() - transcript.size() - 2, 2), "\r\n");
  EXPECT_TRUE(buffer.ZeroFrom(static_cast<size_t>(length)));
}

// EM_GETLINE gives a line from its start only, so the newest line, longer than the
// room, gives its first half-room of characters; an older one just stays out.
TEST_F(ReadTranscriptTest, OverlongLineGivesItsStartOnlyWhenItIsTheNewestText) {
  const std::string huge = "START" + std::string(100000, 'L');
  struct Case {
    const char* name;
    std::string text;
    std::string transcript;
  };
  const Case cases[] = {
      {"newest line", "old\r\n" + huge, huge.substr(0, kLineRoom / 2)},
      {"newest line, then a break", "old\r\n" + huge + "\r\n",
       huge.substr(0, kLineRoom / 2) + "\r\n"},
      {"older line", huge + "\r\nArea = 3 (newest)", "Area = 3 (newest)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    const hosttree::Host host = hosttree::AddDockedHost(c.text);
    Buffer buffer;
    EXPECT_EQ(ReadTranscript(host.history, buffer.data()),
              static_cast<int32_t>(c.transcript.size()));
    EXPECT_EQ(buffer.Text(c.transcript.size()), c.transcript);
    EXPECT_TRUE(buffer.ZeroFrom(c.transcript.size()));
    EXPECT_TRUE(buffer.GuardIntact());
  }
}

TEST_F(ReadTranscriptTest, LongHistoryCostsTheSameMessagesWhateverItsLength) {
  const std::string tail = ResultLines(100000, "Command: ");
  size_t sends[2];
  const size_t older[2] = {100000, 1900000};
  for (int i = 0; i < 2; ++i) {
    standin::Reset();
    const hosttree::Host host =
        hosttree::AddDockedHost(std::string(older[i], 'o') + "\r\n" + tail);
    Buffer buffer;
    ReadTranscript(host.history, buffer.data());
    sends[i] = hosttree::Sends().size();
  }
  EXPECT_EQ(sends[0], sends[1]);
  EXPECT_LT(sends[0], 2 * 1800u);  // two line messages per line read, about 1,700 lines
}

TEST_F(ReadTranscriptTest, LongHistoryOfTheCallersOwnProcessIsReadUnbounded) {
  const std::string text = ResultLines(100000, "Area = 7.25 (newest)");
  const hosttree::Host host =
      hosttree::AddDockedHost(text, standin::kCallerProcess, standin::kCallerThread + 1);
  standin::BehaviourOf(host.history).hung = true;
  Buffer buffer;
  const std::string expected = NewestWholeLines(text, 0);
  EXPECT_EQ(ReadTranscript(host.history, buffer.data()), static_cast<int32_t>(expected.size()));
  EXPECT_EQ(buffer.Text(expected.size()), expected);
  EXPECT_EQ(standin::LateWrites(), 0);
  for (const standin::Call& send : hosttree::Sends()) EXPECT_EQ(send.function, "SendMessageA");
}

TEST_F(ReadTranscriptTest, LineMessageUnansweredDuringALongReadGivesAnEmptyTranscript) {
  for (const bool late : {false, true}) {
    for (const UINT failAt : {static_cast<UINT>(EM_GETLINECOUNT), static_cast<UINT>(EM_LINEINDEX),
                              static_cast<UINT>(EM_LINELENGTH), static_cast<UINT>(EM_GETLINE)}) {
      SCOPED_TRACE(testing::Message() << "message " << failAt << (late ? ", answered late" : ""));
      standin::Reset();
      const hosttree::Host host = hosttree::AddDockedHost(ResultLines(100000, "Area = 1 ("));
      const HWND history = host.history;
      int seen = 0;
      // The tenth message of that kind (the first of those sent once) goes unanswered:
      // the host hangs, or its answer, buffer written, comes as the wait runs out.
      const int nth = failAt == EM_GETLINECOUNT || failAt == EM_LINELENGTH ? 1 : 10;
      standin::BehaviourOf(history).onMessage = [=, &seen](UINT msg, WPARAM) {
        if (msg != failAt || ++seen != nth) return;
        if (late) {
          standin::BehaviourOf(history).timesOutAfterAnswer = true;
        } else {
          standin::BehaviourOf(history).hung = true;
        }
      };
      Buffer buffer;
      EXPECT_EQ(ReadTranscript(history, buffer.data()), 0);
      EXPECT_TRUE(buffer.ZeroFrom(0));
      EXPECT_TRUE(buffer.GuardIntact());
    }
  }
}

// A control may fill all the size EM_GETLINE gives it, as one would whose line grew
// since its start was asked: only the room set aside for reading may take that.
TEST_F(ReadTranscriptTest, ControlFillingTheWholeSizeWritesOnlyTheRoomSetAsideForIt) {
  // Lines of about 200 characters: the last ones read go through the scratch.
  std::vector<size_t> lengths;
  std::string text;
  for (size_t i = 0; text.size() < 70000; ++i) {
    lengths.push_back(190 + i % 13);
    text += std::string(lengths.back(), 'x') + "\r\n";
  }
  lengths.push_back(9);
  text += "Command: ";
  const hosttree::Host host = hosttree::AddDockedHost(text);
  standin::BehaviourOf(host.history).procedure = [](UINT msg, WPARAM line, LPARAM lParam,
                                                    LRESULT* answer) {
    if (msg != EM_GETLINE) return false;
    WORD size;
    std::memcpy(&size, reinterpret_cast<char*>(lParam), sizeof size);
    std::memset(reinterpret_cast<char*>(lParam), 'a' + static_cast<int>(line % 26), size);
    *answer = size;
    return true;
  };
  // Each line brings its span (text and paragraph mark) in its own letter, with no
  // break after it since nothing of the span was left over; the newest brings its text.
  std::string blocks;
  std::vector<size_t> blockStarts;
  for (size_t i = 0; i < lengths.size(); ++i) {
    blockStarts.push_back(blocks.size());
    const size_t n = i + 1 < lengths.size() ? lengths[i] + 1 : lengths[i];
    blocks += std::string(n, static_cast<char>('a' + i % 26));
  }
  Buffer buffer;
  const int32_t length = ReadTranscript(host.history, buffer.data());
  const size_t from = blocks.size() - static_cast<size_t>(length);
  EXPECT_GE(length, static_cast<int32_t>(kLineRoom) - 2 * 210);
  EXPECT_EQ(buffer.Text(static_cast<size_t>(length)), blocks.substr(from));
  EXPECT_NE(std::find(blockStarts.begin(), blockStarts.end(), from), blockStarts.end());
  EXPECT_TRUE(buffer.ZeroFrom(static_cast<size_t>(length)));
  EXPECT_TRUE(buffer.GuardIntact());
}

// A control of some other kind may answer line messages with numbers that describe no
// text: the walk must end instead of asking about two thousand million lines.
TEST_F(ReadTranscriptTest, LineAnswersThatDescribeNoTextEndTheWalk) {
  const hosttree::Host host = hosttree::AddDockedHost(std::string(70000, 'n'));
  standin::BehaviourOf(host.history).procedure = [](UINT msg, WPARAM, LPARAM, LRESULT* answer) {
    if (msg == WM_GETTEXTLENGTH || msg == WM_GETTEXT) return false;
    *answer = msg == EM_GETLINECOUNT ? 0x7FFFFFFF : 0;
    return true;
  };
  standin::BehaviourOf(host.history).onMessage = [](UINT, WPARAM) {
    if (hosttree::Sends().size() > 100) std::abort();  // the walk would go on for ever
  };
  Buffer buffer;
  EXPECT_EQ(ReadTranscript(host.history, buffer.data()), 0);
  EXPECT_TRUE(buffer.ZeroFrom(0));
}

// The host prints, clears or rewrites its history while the lines are read: the read
// stays inside the buffer and keeps the zero fill behind what it hands on.
TEST_F(ReadTranscriptTest, HistoryChangingBetweenMessagesStaysInsideTheBuffer) {
  struct Change {
    const char* name;
    UINT at;      // the message before which the host changes it; 0: any line message
    int every;    // every that many of those messages
    int times;    // at most that often; 0: no limit
    std::string (*change)(const std::string& text, int n);
    bool onlyGrows;
  };
  const Change changes[] = {
      {"prints a line every few messages", 0, 5, 0,
       [](const std::string& t, int n) { return t + "Area = " + std::to_string(n) + " (\r\n"; },
       true},
      {"extends its last line before EM_GETLINE", EM_GETLINE, 5, 0,
       [](const std::string& t, int) { return t + "x"; }, true},
      {"is cleared", EM_LINELENGTH, 7, 1, [](const std::string&, int) { return std::string(); },
       false},
      {"becomes one long line", EM_GETLINE, 7, 1,
       [](const std::string&, int) { return std::string(300000, 'z'); }, false},
      {"loses its older half, again and again", EM_LINEINDEX, 7, 3,
       [](const std::string& t, int) { return t.substr(t.size() / 2); }, false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    const hosttree::Host host = hosttree::AddDockedHost(ResultLines(200000, "Command: "));
    const HWND history = host.history;
    int n = 0;
    standin::BehaviourOf(history).onMessage = [history, &c, &n](UINT msg, WPARAM) {
      // Once the line walk is under way.
      if (msg == WM_GETTEXTLENGTH || msg == EM_GETLINECOUNT) return;
      if (c.at != 0 && msg != c.at) return;
      if (++n % c.every != 0 || (c.times > 0 && n / c.every > c.times)) return;
      standin::SetText(history, c.change(standin::Text(history), n));
    };
    Buffer buffer;
    const int32_t length = ReadTranscript(history, buffer.data());
    EXPECT_GE(length, 0);
    EXPECT_LE(length, static_cast<int32_t>(kLineRoom));
    EXPECT_TRUE(buffer.ZeroFrom(static_cast<size_t>(length)));
    EXPECT_TRUE(buffer.GuardIntact());
    if (c.onlyGrows) {
      EXPECT_NE(standin::Text(history).find(buffer.Text(static_cast<size_t>(length))),
                std::string::npos);
      EXPECT_GT(length, 60000);
    }
  }
}

}  // namespace
