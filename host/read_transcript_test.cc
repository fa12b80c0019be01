#include "host/read_transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/limits.h"
#include "host/send_history_message.h"
#include "testing/standin/host_tree.h"
#include "testing/standin/window_system.h"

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

int32_t Read(HWND history, Buffer* buffer, bool needsText = true) {
  return ReadTranscript(history, buffer->data(), TRANSCRIPT_CAPACITY, needsText);
}

// Milliseconds on the stand-in's clock since |start|.
DWORD Since(DWORD start) { return standin::Now() - start; }

struct Case {
  const char* name;
  std::string text;
  LRESULT reported;        // -1: the text's own length
  UINT maxCharSize;        // of the ANSI code page
  std::string transcript;  // then zero bytes to the end
};

// The short read passes the whole buffer, whatever the length said: the text that is
// there when the copy is made arrives whole, its last character included.
TEST_F(ReadTranscriptTest, ShortHistoryArrivesWholeItsLastCharacterIncluded) {
  const std::string full(TRANSCRIPT_CAPACITY - 2, 'f');
  const std::string doubleBytes(200, '\x82');  // 100 characters of two bytes each
  const Case cases[] = {
      {"ends in its number", "Volume = 1.5e5", -1, 1, "Volume = 1.5e5"},
      {"one character", "7", -1, 1, "7"},
      {"empty history", "", -1, 1, ""},
      {"line ends arrive as CR LF", "a\r\nb (", -1, 1, "a\r\nb ("},
      {"report above the text", "abc", 10, 1, "abc"},
      {"report below the text", "Area = 7.0625", 11, 1, "Area = 7.0625"},
      {"negative report", "abc", -5, 1, "abc"},
      {"as long as fits with a byte to spare", full, -1, 1, full},
      {"double-byte code page", doubleBytes, 100, 2, doubleBytes},
      {"double-byte, as long as fits", std::string(64996, '\x82'), 32498, 2,
       std::string(64996, '\x82')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    standin::SetAnsiMaxCharSize(c.maxCharSize);
    const hosttree::HostWindows host = hosttree::AddDockedHost(c.text);
    if (c.reported != -1) standin::BehaviourOf(host.history).reportedLength = c.reported;
    Buffer buffer;
    EXPECT_EQ(Read(host.history, &buffer), static_cast<int32_t>(c.transcript.size()));
    EXPECT_TRUE(buffer.Text(c.transcript.size()) == c.transcript);
    EXPECT_TRUE(buffer.ZeroFrom(c.transcript.size()));
    EXPECT_TRUE(buffer.GuardIntact());
    const std::vector<standin::Call> sends = hosttree::Sends();
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_EQ(sends[0].function, "SendMessageTimeoutW");
    EXPECT_EQ(sends[0].msg, static_cast<UINT>(WM_GETTEXTLENGTH));
    EXPECT_EQ(sends[1].function, "SendMessageTimeoutA");
    EXPECT_EQ(sends[1].msg, static_cast<UINT>(WM_GETTEXT));
    EXPECT_EQ(sends[1].wParam, static_cast<WPARAM>(TRANSCRIPT_CAPACITY));
    EXPECT_EQ(standin::LargestAllocation(), 0u);
  }
}

TEST_F(ReadTranscriptTest, EveryMessageToAnotherProcessIsBoundedAndAbortsIfHung) {
  const hosttree::HostWindows host = hosttree::AddDockedHost("Area = 1 (");
  Buffer buffer;
  Read(host.history, &buffer);
  for (const standin::Call& send : hosttree::Sends()) {
    EXPECT_EQ(send.flags, static_cast<UINT>(SMTO_BLOCK | SMTO_ABORTIFHUNG));
    EXPECT_EQ(send.timeoutMs, HISTORY_CALL_BUDGET_MS);
    EXPECT_EQ(send.window, host.history);
  }
}

// The hung test refuses at once a thread that has fetched no message for 5 s, also one
// just woken from a long idle: the message is asked again without the test, waiting a
// second at most, so a host that answers is read and a hung one costs that second.
TEST_F(ReadTranscriptTest, SendRefusedAsHungIsAskedAgainWithoutTheHungTest) {
  struct Case {
    const char* name;
    DWORD process;
    DWORD thread;
    UINT flags;   // of a first try
    bool onText;  // the refusal meets the text message, not the length
    bool hung;    // the thread does not answer the second try either
  };
  const Case cases[] = {
      {"woken host, the length refused", standin::kHostProcess, standin::kHostThread,
       SMTO_BLOCK | SMTO_ABORTIFHUNG, false, false},
      {"woken host, the text refused", standin::kHostProcess, standin::kHostThread,
       SMTO_BLOCK | SMTO_ABORTIFHUNG, true, false},
      {"woken thread of our own process", standin::kCallerProcess,
       standin::kCallerThread + 1, SMTO_ABORTIFHUNG, false, false},
      {"hung host", standin::kHostProcess, standin::kHostThread,
       SMTO_BLOCK | SMTO_ABORTIFHUNG, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    const hosttree::HostWindows host =
        hosttree::AddDockedHost("Area = 2.5 (", c.process, c.thread);
    const HWND history = host.history;
    standin::Behaviour& behaviour = standin::BehaviourOf(history);
    behaviour.hung = c.hung;
    if (c.onText) {
      behaviour.onMessage = [history](UINT msg, WPARAM) {
        if (msg == WM_GETTEXTLENGTH) standin::BehaviourOf(history).hungTestRefusals = 1;
      };
    } else {
      behaviour.hungTestRefusals = c.hung ? 1000 : 1;
    }
    const DWORD start = standin::Now();
    Buffer buffer;
    const int32_t length = Read(history, &buffer);
    EXPECT_EQ(buffer.Text(static_cast<size_t>(length)), c.hung ? "" : "Area = 2.5 (");
    if (c.hung) {
      EXPECT_EQ(Since(start), 1000u);
    }
    // The refused message, then the same without the hung test, waiting a second at most.
    const std::vector<standin::Call> sends = hosttree::Sends();
    const size_t refused = c.onText ? 1 : 0;
    ASSERT_GT(sends.size(), refused + 1);
    EXPECT_EQ(sends[refused].flags, c.flags);
    EXPECT_EQ(sends[refused + 1].msg, sends[refused].msg);
    EXPECT_EQ(sends[refused + 1].flags, c.flags & ~UINT{SMTO_ABORTIFHUNG});
    EXPECT_EQ(sends[refused + 1].timeoutMs, 1000u);
  }
}

TEST_F(ReadTranscriptTest, MissingOrHungControlGivesAnEmptyTranscript) {
  struct Failure {
    const char* name;
    void (*arrange)(const hosttree::HostWindows& host);
    bool nullWindow;
    size_t sends;
  };
  const Failure failures[] = {
      // A length unanswered ends the read: there is nothing to ask for.
      {"no control", [](const hosttree::HostWindows&) {}, true, 1},
      {"control gone",
       [](const hosttree::HostWindows& h) { standin::RemoveWindow(h.history); }, false, 1},
      // The first wait spends the call's budget: nothing more is sent.
      {"host hung",
       [](const hosttree::HostWindows& h) { standin::BehaviourOf(h.history).hung = true; },
       false, 1},
      {"control gone between the messages",
       [](const hosttree::HostWindows& h) {
         const HWND history = h.history;
         standin::BehaviourOf(history).onMessage = [history](UINT msg, WPARAM) {
           if (msg == WM_GETTEXTLENGTH) standin::RemoveWindow(history);
         };
       },
       false, 2},
      {"text arrives as the wait runs out",
       [](const hosttree::HostWindows& h) {
         const HWND history = h.history;
         standin::BehaviourOf(history).onMessage = [history](UINT msg, WPARAM) {
           if (msg == WM_GETTEXT) standin::BehaviourOf(history).timesOutAfterAnswer = true;
         };
       },
       false, 2},
      {"host hangs between the messages",
       [](const hosttree::HostWindows& h) {
         const HWND history = h.history;
         standin::BehaviourOf(history).onMessage = [history](UINT msg, WPARAM) {
           if (msg == WM_GETTEXTLENGTH) standin::BehaviourOf(history).hung = true;
         };
       },
       false, 2},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    standin::Reset();
    const hosttree::HostWindows host = hosttree::AddDockedHost("Area = 12.5 (");
    f.arrange(host);
    standin::ClearLog();
    Buffer buffer;
    EXPECT_EQ(Read(f.nullWindow ? nullptr : host.history, &buffer), 0);
    EXPECT_TRUE(buffer.ZeroFrom(0));
    EXPECT_TRUE(buffer.GuardIntact());
    EXPECT_EQ(hosttree::Sends().size(), f.sends);
  }
}

// A control that is gone when the read sends to it, or goes away before its text has
// arrived, is gone on every path: a direct call and a thread of our own process get a 0
// from the window system in its place, which is no answer, as a failed send across
// processes is none.
TEST_F(ReadTranscriptTest, ControlThatGoesAwayIsGoneOnEveryPath) {
  // 0: gone before the read; else gone as this message arrives, unanswered.
  for (const UINT goneOn :
       {0u, static_cast<UINT>(WM_GETTEXTLENGTH), static_cast<UINT>(WM_GETTEXT)}) {
    for (const hosttree::OwnerPath& path : hosttree::OWNER_PATHS) {
      SCOPED_TRACE(std::string(path.name) + ", gone on message " + std::to_string(goneOn));
      standin::Reset();
      const hosttree::HostWindows host =
          hosttree::AddDockedHost("Area = 12.5 (", path.process, path.thread);
      const HWND history = host.history;
      if (goneOn == 0) {
        standin::RemoveWindow(history);
      } else {
        standin::BehaviourOf(history).procedure = [=](UINT msg, WPARAM, LPARAM,
                                                      LRESULT* answer) {
          if (msg != goneOn) return false;
          standin::RemoveWindow(history);
          *answer = 0;
          return true;
        };
      }
      ReadReport report;
      Buffer buffer;
      EXPECT_EQ(ReadTranscript(history, buffer.data(), TRANSCRIPT_CAPACITY, true, &report),
                0);
      EXPECT_EQ(report.failure, ReadReport::Failure::kGone);
      EXPECT_TRUE(buffer.ZeroFrom(0));
      EXPECT_EQ(standin::LiveAllocations(), 0);
      // Nothing more is asked of a control that is gone.
      EXPECT_EQ(hosttree::Sends().size(), goneOn == WM_GETTEXT ? 2u : 1u);
    }
  }
}

// ---- One budget and a bounded number of messages per call.

// Result lines numbered from 0, CR LF between them, until the text holds |total|
// characters or a little more; the newest line is |newest|.
std::string ResultLines(size_t total, const std::string& newest) {
  std::string text;
  for (int i = 0; text.size() + newest.size() < total; ++i) {
    text += "Area = " + std::to_string(i) + ".5, Perimeter = 11.0 (line " +
            std::to_string(i) + ")\r\n";
  }
  return text + newest;
}

// Label-free lines, then |newest|: the label is far beyond the newest few lines.
std::string LabelFarBack(size_t total, const std::string& newest) {
  std::string text = "Area = 1.25 (first)\r\n";
  while (text.size() + newest.size() < total) text += "Command: REDRAW\r\n";
  return text + newest;
}

TEST_F(ReadTranscriptTest, AllMessagesOfACallShareOneBudget) {
  struct Slow {
    const char* name;
    std::string text;
    DWORD answerMs;
    bool answers;
  };
  // The call's two sends, the length and the text, each a little under half the budget
  // fit in it together; each a little over half, they do not.
  constexpr DWORD IN_TIME_MS = HISTORY_CALL_BUDGET_MS / 2 - 100;
  constexpr DWORD TOO_SLOW_MS = HISTORY_CALL_BUDGET_MS / 2 + 100;
  const Slow cases[] = {
      {"short history, answers in time", "Area = 5 (", IN_TIME_MS, true},
      {"short history, too slow together", "Area = 5 (", TOO_SLOW_MS, false},
      {"long history, answers in time", LabelFarBack(96000, "Command: "), IN_TIME_MS, true},
      {"long history, too slow together", LabelFarBack(96000, "Command: "), TOO_SLOW_MS,
       false},
  };
  for (const Slow& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    const hosttree::HostWindows host = hosttree::AddDockedHost(c.text);
    standin::BehaviourOf(host.history).answerMs = c.answerMs;
    const DWORD start = standin::Now();
    Buffer buffer;
    const int32_t length = Read(host.history, &buffer);
    EXPECT_LE(Since(start), HISTORY_CALL_BUDGET_MS);
    EXPECT_EQ(length > 0, c.answers);
    if (!c.answers) {
      EXPECT_TRUE(buffer.ZeroFrom(0));
    }
    // Each send may wait only for what the sends before it left.
    DWORD spent = 0;
    for (const standin::Call& send : hosttree::Sends()) {
      EXPECT_EQ(send.timeoutMs, HISTORY_CALL_BUDGET_MS - spent);
      spent += std::min(c.answerMs, send.timeoutMs);
    }
  }
}

TEST_F(ReadTranscriptTest, SendThatEatsTheBudgetLeavesTheRestOfTheCallNoTime) {
  const hosttree::HostWindows host =
      hosttree::AddDockedHost(LabelFarBack(100000, "Command: "));
  const HWND history = host.history;
  // The length comes at once; the copy would take the whole budget.
  standin::BehaviourOf(history).onMessage = [history](UINT msg, WPARAM) {
    if (msg == WM_GETTEXTLENGTH)
      standin::BehaviourOf(history).answerMs = HISTORY_CALL_BUDGET_MS + 1;
  };
  Buffer buffer;
  EXPECT_EQ(Read(history, &buffer), 0);
  EXPECT_TRUE(buffer.ZeroFrom(0));
  EXPECT_EQ(hosttree::Sends().size(), 2u);
  EXPECT_EQ(standin::LiveAllocations(), 0);
}

// Every send counts, the hung test's second try too: a control that the test refuses
// each message once is asked two times a message, and answers half as many. Catches a
// second try left out of the count, which would send twice the limit.
TEST_F(ReadTranscriptTest, NoMoreThanTheMessageLimitWhateverTheControlAnswers) {
  struct Case {
    const char* name;
    int hungTestRefusals;  // of the first tries
    int answered;
  };
  const Case cases[] = {
      {"answers each message", 0, HISTORY_MESSAGE_LIMIT},
      {"refused once each message", 1000, HISTORY_MESSAGE_LIMIT / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    const HWND history = hosttree::AddDockedHost("x").history;
    standin::BehaviourOf(history).hungTestRefusals = c.hungTestRefusals;
    CallBudget budget = StartCallBudget();
    HistoryChannel channel = OpenHistoryChannel(history, &budget);
    int answered = 0;
    for (int i = 0; i < 3 * HISTORY_MESSAGE_LIMIT; ++i) {
      if (AskHistoryLength(&channel) >= 0) ++answered;
    }
    EXPECT_EQ(answered, c.answered);
    EXPECT_EQ(hosttree::Sends().size(), static_cast<size_t>(HISTORY_MESSAGE_LIMIT));
  }
}

// ---- Long histories: one copy of the whole text, and its newest bytes.

constexpr size_t kRoom = TRANSCRIPT_CAPACITY - 1;

// A whole copy's block: the text's size and room to grow, an eighth of it or 4 KB.
size_t WithRoom(size_t bytes) { return bytes + std::max<size_t>(4096, bytes / 8); }

// The last kRoom bytes of |text| (in a code page of one byte a character).
std::string NewestBytes(const std::string& text) {
  return text.size() <= kRoom ? text : text.substr(text.size() - kRoom);
}

// |text| with each CR LF written as |lineEnd|.
std::string WithLineEnds(std::string text, const std::string& lineEnd) {
  for (size_t at = text.find("\r\n"); at != std::string::npos;
       at = text.find("\r\n", at + lineEnd.size())) {
    text.replace(at, 2, lineEnd);
  }
  return text;
}

// The read gave a newest part of |text| that begins at a line, or a display line.
void ExpectNewestPartOf(const std::string& text, const Buffer& buffer, int32_t length) {
  ASSERT_GT(length, 0);
  const std::string transcript = buffer.Text(static_cast<size_t>(length));
  EXPECT_TRUE(text.substr(text.size() - transcript.size()) == transcript);
  EXPECT_TRUE(buffer.ZeroFrom(static_cast<size_t>(length)));
  EXPECT_TRUE(buffer.GuardIntact());
}

TEST_F(ReadTranscriptTest, KindsWithoutALabelReadNothingOfALongHistory) {
  const hosttree::HostWindows host =
      hosttree::AddDockedHost(ResultLines(200000, "Command: "));
  Buffer buffer;
  EXPECT_EQ(Read(host.history, &buffer, false), 0);
  EXPECT_TRUE(buffer.ZeroFrom(0));
  ASSERT_EQ(hosttree::Sends().size(), 1u);
  EXPECT_EQ(hosttree::Sends()[0].msg, static_cast<UINT>(WM_GETTEXTLENGTH));
}

// One WM_GETTEXT copies the whole text into a block of the call's own, freed before it
// returns, and its newest bytes that fit go on, whatever its line ends and however long
// its lines; no line message is sent, whatever the control would answer to one.
TEST_F(ReadTranscriptTest, LongHistoryIsCopiedWholeAndGivesItsNewestBytes) {
  struct Case {
    const char* name;
    std::string text;
    void (*arrange)(HWND history);
  };
  const auto none = [](HWND) {};
  const Case cases[] = {
      {"label 30,000 bytes back",
       LabelFarBack(100000, "") + "Area = 3 (x)\r\n" +
           LabelFarBack(30000, "Command: ").substr(21),
       none},
      {"no label at all", std::string(70000, '-') + "\r\nCommand: ", none},
      {"label 30,000 bytes back, 2,000,000 characters",
       LabelFarBack(1970000, "Area = 3 (x)\r\n") +
           LabelFarBack(30000, "Command: ").substr(21),
       none},
      {"labels in the last lines, 200,000 characters",
       ResultLines(200000, "Area = 7.25 (newest)\r\nCommand: "), none},
      {"2,000,000 characters", ResultLines(2000000, "Command: "), none},
      {"one over what fits", ResultLines(TRANSCRIPT_CAPACITY, "Command: "), none},
      {"ends in a line break", ResultLines(100000, ""), none},
      {"a long line at the end",
       ResultLines(100000, std::string(300, '=') + " Area = 7 (n)"), none},
      {"a control without line messages", ResultLines(100000, "Area = 7.25 (newest)"),
       [](HWND history) { standin::BehaviourOf(history).answersLineMessages = false; }},
      {"wrapped display lines", ResultLines(120000, "Area = 7.25 (newest)"),
       [](HWND history) { standin::BehaviourOf(history).wrapWidth = 16; }},
      {"the newest line longer than the transcript",
       "Area = 1 (\r\n" + std::string(100000, 'L') + "Area = 7.25 (newest)", none},
      {"one line, no line end", "Area = 1 " + std::string(70000, 'x') + " Area = 2", none},
      {"the newest line start after the newest label",
       "Area = 1.5\r\nArea = 9 " + std::string(70000, 'x') + " Area = 2\r\nCommand: ",
       none},
      {"lines that end in LF alone",
       WithLineEnds(ResultLines(100000, "Area = 7.25 (newest)\r\n"), "\n"), none},
      {"lines that end in CR alone",
       WithLineEnds(ResultLines(100000, "Area = 7.25 (newest)\r\n"), "\r"), none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    const hosttree::HostWindows host = hosttree::AddDockedHost(c.text);
    c.arrange(host.history);
    Buffer buffer;
    const int32_t length = Read(host.history, &buffer);
    const std::string expected = NewestBytes(c.text);
    EXPECT_EQ(length, static_cast<int32_t>(expected.size()));
    EXPECT_TRUE(buffer.Text(expected.size()) == expected);
    EXPECT_TRUE(buffer.ZeroFrom(expected.size()));
    EXPECT_TRUE(buffer.GuardIntact());
    // The same two messages whatever the history's length.
    const std::vector<standin::Call> sends = hosttree::Sends();
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_EQ(sends[0].msg, static_cast<UINT>(WM_GETTEXTLENGTH));
    EXPECT_EQ(sends.back().msg, static_cast<UINT>(WM_GETTEXT));
    EXPECT_EQ(sends.back().wParam, WithRoom(c.text.size() + 1));
    EXPECT_EQ(standin::LargestAllocation(), WithRoom(c.text.size() + 1));
    EXPECT_EQ(standin::LiveAllocations(), 0);
  }
}

TEST_F(ReadTranscriptTest, WholeCopyForADoubleByteCodePageHasRoomForTwoBytesACharacter) {
  standin::SetAnsiMaxCharSize(2);
  const std::string text = LabelFarBack(80000, "Command: ");
  const hosttree::HostWindows host = hosttree::AddDockedHost(text);
  // Characters of up to two bytes, so the text may hold half as many.
  const LRESULT chars = static_cast<LRESULT>(text.size() + 1) / 2;
  standin::BehaviourOf(host.history).reportedLength = chars;
  Buffer buffer;
  const int32_t length = Read(host.history, &buffer);
  EXPECT_TRUE(buffer.Text(static_cast<size_t>(length)) == NewestBytes(text));
  EXPECT_EQ(hosttree::Sends().back().wParam, WithRoom(static_cast<size_t>(2 * chars + 1)));
}

// In a double-byte code page the newest bytes begin at a character: where the cut falls
// on a character's second byte, that character is left out. Each character here is a
// first byte twice, its second byte one that could also begin a character: only a walk
// from a known start (a line end, or the text's start) tells which it is. The first
// bytes are those at each end of each of code page 932's two ranges.
TEST_F(ReadTranscriptTest, NewestBytesBeginAtACharacterInADoubleByteCodePage) {
  struct Case {
    const char* name;
    std::string before;  // single-byte text ahead of 40,000 two-byte characters
    std::string after;   // single-byte text after them
    size_t skipped;      // bytes of the newest kRoom left out
    // Two single bytes in place of the character the cut falls on, if any.
    const char* atCut = nullptr;
  };
  // kRoom is odd: an odd count of bytes after the characters puts the cut on a first byte.
  // The line end at the cut itself catches a walk that starts after the last line end at
  // or before the cut, not before it: that walk drops the line end, one byte short.
  const Case cases[] = {
      {"cut on a first byte, after a line end", "Area = 1 (\r\nab", " Area = 2 (", 0},
      {"cut on a second byte, after a line end", "Area = 1 (\r\na", " Area = 2 ( ", 1},
      {"cut on a first byte, after a CR alone", "Area = 1 (\ra", " Area = 2 (", 0},
      {"cut on a second byte, no line end at all", "Area = 1 (", " Area = 2 ( ", 1},
      {"cut on a CR LF among the characters", "Area = 1 (\r\nab", " Area = 2 (", 0, "\r\n"},
      {"cut on an LF alone among the characters", "Area = 1 (\r\nab", " Area = 2 (", 0,
       "\nx"},
      {"cut on a CR alone among the characters", "Area = 1 (", " Area = 2 (", 0, "\rx"},
  };
  for (const Case& c : cases) {
    for (const char lead : {'\x81', '\x9F', '\xE0', '\xFC'}) {
      char name[96];
      std::snprintf(name, sizeof name, "%s, first byte 0x%02X", c.name,
                    static_cast<unsigned char>(lead));
      SCOPED_TRACE(name);
      standin::Reset();
      standin::SetAnsiMaxCharSize(2);
      std::string text = c.before;
      for (int i = 0; i < 40000; ++i) text += {lead, lead};
      text += c.after;
      if (c.atCut != nullptr) {
        const size_t cut = text.size() - kRoom;
        ASSERT_EQ((cut - c.before.size()) % 2, 0u) << "the cut falls on a first byte";
        text.replace(cut, 2, c.atCut);
      }
      const hosttree::HostWindows host = hosttree::AddDockedHost(text);
      Buffer buffer;
      const int32_t length = Read(host.history, &buffer);
      const std::string expected = text.substr(text.size() - kRoom + c.skipped);
      EXPECT_EQ(length, static_cast<int32_t>(expected.size()));
      EXPECT_TRUE(buffer.Text(expected.size()) == expected);
      EXPECT_TRUE(buffer.ZeroFrom(expected.size()));
    }
  }
}

TEST_F(ReadTranscriptTest, FailedAllocationGivesAnEmptyTranscript) {
  const hosttree::HostWindows host =
      hosttree::AddDockedHost(LabelFarBack(100000, "Command: "));
  standin::FailAllocations(true);
  Buffer buffer;
  EXPECT_EQ(Read(host.history, &buffer), 0);
  EXPECT_TRUE(buffer.ZeroFrom(0));
  EXPECT_TRUE(buffer.GuardIntact());
  EXPECT_NE(hosttree::Sends().back().msg, static_cast<UINT>(WM_GETTEXT));
}

// True when |address| lies in |buffer|'s transcript.
bool InBuffer(const Buffer& buffer, LPARAM address) {
  const char* at = reinterpret_cast<const char*>(address);
  return at >= buffer.bytes.data() && at < buffer.bytes.data() + TRANSCRIPT_CAPACITY;
}

// The WM_GETTEXT sends of the call logged.
std::vector<standin::Call> TextSends() {
  std::vector<standin::Call> sends;
  for (const standin::Call& send : hosttree::Sends()) {
    if (send.msg == WM_GETTEXT) sends.push_back(send);
  }
  return sends;
}

// A control owned by another thread of the caller's own process gets the pointer it is
// sent itself, and writes into it while it handles the message: the copy goes into a
// block of the call's own, never the caller's transcript, and once the control has
// answered its length within the budget the text is sent with no bound, so that the
// block goes back only after the control has handled it. The length stays bounded. A
// control of the calling thread is answered by a direct call.
TEST_F(ReadTranscriptTest, ControlOfTheCallersOwnProcessIsHandedABlockOfTheCallsOwn) {
  struct Case {
    const char* name;
    DWORD thread;
    bool hung;     // the length goes unanswered
    DWORD textMs;  // the control takes this long over its text
    std::string text;
    bool answers;
  };
  const std::string longText = ResultLines(100000, "Area = 7.25 (newest)");
  const DWORD minute = 60000;
  const Case cases[] = {
      {"another thread, short history", standin::kCallerThread + 1, false, 0,
       "Area = 2.5 (", true},
      {"another thread, long history", standin::kCallerThread + 1, false, 0, longText,
       true},
      {"another thread, busy a minute with its text", standin::kCallerThread + 1, false,
       minute, "Area = 2.5 (", true},
      {"another thread, busy a minute with its text, long history",
       standin::kCallerThread + 1, false, minute, longText, true},
      {"another thread, busy before its length", standin::kCallerThread + 1, true, 0,
       "Area = 2.5 (", false},
      {"the calling thread", standin::kCallerThread, false, 0, "Area = 2.5 (", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    const hosttree::HostWindows host =
        hosttree::AddDockedHost(c.text, standin::kCallerProcess, c.thread);
    const HWND history = host.history;
    standin::BehaviourOf(history).hung = c.hung;
    standin::BehaviourOf(history).onMessage = [history, &c](UINT msg, WPARAM) {
      if (msg == WM_GETTEXTLENGTH) standin::BehaviourOf(history).answerMs = c.textMs;
    };
    const DWORD start = standin::Now();
    Buffer buffer;
    const int32_t length = Read(history, &buffer);
    EXPECT_EQ(Since(start), c.answers ? c.textMs : HISTORY_CALL_BUDGET_MS);
    if (c.answers) {
      ExpectNewestPartOf(c.text, buffer, length);
      EXPECT_EQ(buffer.Text(static_cast<size_t>(length)), NewestBytes(c.text));
    } else {
      EXPECT_EQ(length, 0);
      EXPECT_TRUE(buffer.ZeroFrom(0));
    }
    EXPECT_TRUE(buffer.GuardIntact());
    EXPECT_EQ(standin::LiveAllocations(), 0);
    EXPECT_EQ(standin::LateWrites(), 0);
    EXPECT_TRUE(standin::LateWritesLandInLiveBlocks());
    const std::vector<standin::Call> texts = TextSends();
    ASSERT_EQ(texts.size(), c.answers ? 1u : 0u);
    if (c.thread == standin::kCallerThread) {
      EXPECT_EQ(texts[0].function, "SendMessageA");
      EXPECT_TRUE(InBuffer(buffer, texts[0].lParam));
    } else if (c.answers) {
      EXPECT_EQ(texts[0].function, "SendMessageA");
      EXPECT_FALSE(InBuffer(buffer, texts[0].lParam));
      EXPECT_TRUE(texts[0].lParamIsLiveBlock);
      // Never less than the transcript the other paths copy into.
      EXPECT_EQ(texts[0].wParam,
                std::max<size_t>(WithRoom(c.text.size() + 1), TRANSCRIPT_CAPACITY));
    }
    for (const standin::Call& send : hosttree::Sends()) {
      if (send.msg == WM_GETTEXTLENGTH && c.thread != standin::kCallerThread) {
        EXPECT_EQ(send.function, "SendMessageTimeoutW");
        EXPECT_EQ(send.flags, static_cast<UINT>(SMTO_ABORTIFHUNG));
      }
    }
  }
}

// Controls of other threads of our process that take long over their text hold only
// their own calls: each answers once it has handled the message, a control that never
// lagged answers whatever came before, and nothing stays allocated.
TEST_F(ReadTranscriptTest, LaggingControlsOfOurProcessHoldOnlyTheirOwnCalls) {
  constexpr DWORD LAG_MS = HISTORY_CALL_BUDGET_MS + 1000;  // longer than a call's budget
  std::vector<hosttree::HostWindows> lagging;
  for (int i = 0; i < 12; ++i) {
    lagging.push_back(hosttree::AddDockedHost("Area = " + std::to_string(i) + ".5 (",
                                              standin::kCallerProcess,
                                              standin::kCallerThread + 1 + i));
    const HWND history = lagging.back().history;
    standin::BehaviourOf(history).onMessage = [history](UINT msg, WPARAM) {
      if (msg == WM_GETTEXTLENGTH) standin::BehaviourOf(history).answerMs = LAG_MS;
    };
  }
  Buffer buffer;
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const DWORD start = standin::Now();
    const std::string expected = "Area = " + std::to_string(i) + ".5 (";
    EXPECT_EQ(buffer.Text(static_cast<size_t>(Read(lagging[i].history, &buffer))),
              expected);
    EXPECT_EQ(Since(start), LAG_MS);
  }
  const hosttree::HostWindows healthy = hosttree::AddDockedHost(
      "Area = 9.5 (", standin::kCallerProcess, standin::kCallerThread + 20);
  EXPECT_EQ(buffer.Text(static_cast<size_t>(Read(healthy.history, &buffer))),
            "Area = 9.5 (");
  EXPECT_EQ(standin::LiveAllocations(), 0);
  EXPECT_EQ(standin::LateWrites(), 0);
}

// A call made from inside another call's wait on the same thread (a window procedure of
// the caller's that the control's thread sends to while it handles the text) is answered
// too, into a block of its own, while the outer call's block stays allocated.
TEST_F(ReadTranscriptTest, CallFromInsideACallsWaitOnTheSameControlAnswers) {
  const hosttree::HostWindows host = hosttree::AddDockedHost(
      "Area = 2.5 (", standin::kCallerProcess, standin::kCallerThread + 1);
  const HWND history = host.history;
  bool entered = false;
  std::string innerText;
  standin::BehaviourOf(history).onMessage = [&](UINT msg, WPARAM) {
    if (msg != WM_GETTEXT || entered) return;
    entered = true;
    Buffer innerBuffer;
    const int32_t inner =
        ReadTranscript(history, innerBuffer.data(), TRANSCRIPT_CAPACITY, true);
    innerText = innerBuffer.Text(static_cast<size_t>(inner));
  };
  Buffer buffer;
  EXPECT_EQ(buffer.Text(static_cast<size_t>(Read(history, &buffer))), "Area = 2.5 (");
  EXPECT_EQ(innerText, "Area = 2.5 (");
  const std::vector<standin::Call> texts = TextSends();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].lParam, texts[1].lParam);
  EXPECT_TRUE(texts[0].lParamIsLiveBlock);
  EXPECT_TRUE(texts[1].lParamIsLiveBlock);
  EXPECT_EQ(standin::LiveAllocations(), 0);
}

TEST_F(ReadTranscriptTest, WholeCopyUnansweredGivesAnEmptyTranscript) {
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "answered as the wait runs out" : "the host hangs");
    standin::Reset();
    const hosttree::HostWindows host = hosttree::AddDockedHost(LabelFarBack(100000, "C: "));
    const HWND history = host.history;
    // The host hangs after the length, or its answer, the block written, comes as the
    // wait runs out.
    standin::BehaviourOf(history).onMessage = [=](UINT msg, WPARAM) {
      if (msg == WM_GETTEXTLENGTH && !late) standin::BehaviourOf(history).hung = true;
      if (msg == WM_GETTEXT && late)
        standin::BehaviourOf(history).timesOutAfterAnswer = true;
    };
    Buffer buffer;
    EXPECT_EQ(Read(history, &buffer), 0);
    EXPECT_TRUE(buffer.ZeroFrom(0));
    EXPECT_TRUE(buffer.GuardIntact());
    EXPECT_EQ(standin::LiveAllocations(), 0);
  }
}

// The host prints, clears or rewrites its history between the length and the copy
// (each time a copy is asked for): what the read hands on is the newest whole lines of
// the text as it stood at the copy, never a text cut where the length said it ended;
// a text that outgrows its room twice answers as unanswered.
TEST_F(ReadTranscriptTest, HistoryChangingBetweenTheMessagesIsNeverCut) {
  struct Change {
    const char* name;
    std::string before;
    std::string (*change)(const std::string& text);
    bool answers;
    size_t lengthsAsked;
    UINT maxCharSize = 1;  // of the ANSI code page
  };
  const auto printsALine = [](const std::string& t) {
    return t + "Area = " + std::to_string(t.size()) + ".5, Perimeter = 1 (newest)\r\n";
  };
  const auto printsAndDropsTheOldest = [](const std::string& t) {
    return t.substr(t.find("\r\n") + 2) + "Area = 1075.5, Perimeter = 1 (newest)\r\n";
  };
  const Change changes[] = {
      {"short history prints a line", ResultLines(30000, ""), printsALine, true, 1},
      {"short history prints and drops its oldest line", ResultLines(30000, ""),
       printsAndDropsTheOldest, true, 1},
      {"short history grows past the buffer", ResultLines(64000, ""),
       [](const std::string& t) { return t + ResultLines(3000, ""); }, true, 2},
      {"long history prints a line", LabelFarBack(200000, "Command: "), printsALine, true,
       1},
      {"long history prints and drops its oldest line", ResultLines(200000, ""),
       printsAndDropsTheOldest, true, 1},
      {"long history grows past its room once", LabelFarBack(200000, "Command: "),
       [](const std::string& t) {
         return t.size() < 300000 ? t + ResultLines(100000, "") : t;
       },
       true, 2},
      {"long history grows past its room every time", LabelFarBack(200000, "Command: "),
       [](const std::string& t) { return t + ResultLines(t.size() / 2, ""); }, false, 2},
      {"is cleared", LabelFarBack(200000, "Command: "),
       [](const std::string&) { return std::string("Area = 1 ("); }, true, 1},
      {"becomes one long line", LabelFarBack(200000, "Command: "),
       [](const std::string&) { return std::string(300000, 'z'); }, true, 2},
      {"loses its older half", LabelFarBack(200000, "Command: "),
       [](const std::string& t) { return t.substr(t.size() / 2); }, true, 1},
      // The copy of whole two-byte characters ends two bytes short of the buffer, where
      // the next character did not fit: it may go on, and is read again as a long one.
      {"double-byte, grows past the buffer, the copy two bytes short of it",
       "Area = 1 (old)\r\n",
       [](const std::string& t) {
         std::string grown = t;
         if (t.size() < 1000) {
           for (int i = 0; i < 35000; ++i) grown += "\x9F\x9F";
           grown += "\r\nArea = 7.25 (newest)\r\nCommand: ";  // odd: cut on a first byte
         }
         return grown;
       },
       true, 2, 2},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    standin::SetAnsiMaxCharSize(c.maxCharSize);
    const hosttree::HostWindows host = hosttree::AddDockedHost(c.before);
    const HWND history = host.history;
    standin::BehaviourOf(history).onMessage = [history, &c](UINT msg, WPARAM) {
      if (msg == WM_GETTEXT) standin::SetText(history, c.change(standin::Text(history)));
    };
    Buffer buffer;
    const int32_t length = Read(history, &buffer);
    if (c.answers) {
      EXPECT_TRUE(buffer.Text(static_cast<size_t>(length)) ==
                  NewestBytes(standin::Text(history)));
    } else {
      EXPECT_EQ(length, 0);
    }
    EXPECT_TRUE(buffer.ZeroFrom(static_cast<size_t>(length)));
    EXPECT_TRUE(buffer.GuardIntact());
    EXPECT_EQ(standin::LiveAllocations(), 0);
    size_t lengthsAsked = 0;
    for (const standin::Call& send : hosttree::Sends())
      lengthsAsked += send.msg == WM_GETTEXTLENGTH ? 1 : 0;
    EXPECT_EQ(lengthsAsked, c.lengthsAsked);
  }
}

// A control that reports a length no history has would make the call reserve that much:
// above the copy's bound it counts as unanswered, and nothing is allocated.
// A 64-bit control may report lengths whose size in a double-byte code page wraps round
// to a small block, or to one that seems to fit the transcript.
TEST_F(ReadTranscriptTest, LengthAboveTheCopyBoundIsNotBelieved) {
  std::vector<LRESULT> lengths = {30000000, 200000000, 1073741823, 0x7FFFFFFF};
  if (sizeof(LRESULT) == 8) {
    for (const unsigned long long wide : {0x80000000ull, 0x71c71c71c71c7ff6ull,
                                          0x7fffffffffffffffull, 0x7ffffffffffffff0ull}) {
      lengths.push_back(static_cast<LRESULT>(wide));
    }
  }
  for (const UINT maxCharSize : {1u, 2u}) {
    for (const LRESULT reported : lengths) {
      SCOPED_TRACE(std::to_string(maxCharSize) + " bytes a character, " +
                   std::to_string(reported));
      standin::Reset();
      standin::SetAnsiMaxCharSize(maxCharSize);
      const hosttree::HostWindows host = hosttree::AddDockedHost("Area = 5 (");
      standin::BehaviourOf(host.history).reportedLength = reported;
      ReadReport report;
      Buffer buffer;
      EXPECT_EQ(
          ReadTranscript(host.history, buffer.data(), TRANSCRIPT_CAPACITY, true, &report),
          0);
      EXPECT_EQ(report.failure, ReadReport::Failure::kNoCopy);
      EXPECT_GT(report.copyBytes, HISTORY_COPY_LIMIT);
      EXPECT_TRUE(buffer.ZeroFrom(0));
      EXPECT_EQ(standin::LargestAllocation(), 0u);
      EXPECT_EQ(hosttree::Sends().size(), 1u);
    }
  }
  // Just below the bound a history is still copied.
  standin::Reset();
  const hosttree::HostWindows host = hosttree::AddDockedHost("Area = 5 (");
  standin::BehaviourOf(host.history).reportedLength = 29000000;
  Buffer buffer;
  EXPECT_EQ(Read(host.history, &buffer), 10);
  EXPECT_LE(standin::LargestAllocation(), HISTORY_COPY_LIMIT);
}

}  // namespace
