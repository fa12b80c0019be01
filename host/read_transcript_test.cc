#include "host/read_transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/send_history_message.h"
#include "query/transcript.h"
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

constexpr char kLabel[] = "Area =";

int32_t Read(HWND history, Buffer* buffer, const char* label = kLabel) {
  return ReadTranscript(history, buffer->data(), TRANSCRIPT_CAPACITY, label);
}

// Milliseconds on the stand-in's clock since |start|.
DWORD Since(DWORD start) { return standin::Now() - start; }

struct Case {
  const char* name;
  std::string text;
  LRESULT reported;        // -1: the text's own length
  UINT maxCharSize;        // of the ANSI code page
  WPARAM capacity;         // passed with WM_GETTEXT
  std::string transcript;  // then zero bytes to the end
};

TEST_F(ReadTranscriptTest, ShortHistoryArrivesWholeItsLastCharacterIncluded) {
  const std::string full(TRANSCRIPT_CAPACITY - 1, 'f');
  const std::string doubleBytes(200, '\x82');  // 100 characters of two bytes each
  const Case cases[] = {
      {"ends in its number", "Volume = 1.5e5", -1, 1, 15, "Volume = 1.5e5"},
      {"one character", "7", -1, 1, 2, "7"},
      {"empty history", "", -1, 1, 1, ""},
      {"line ends arrive as CR LF", "a\r\nb (", -1, 1, 7, "a\r\nb ("},
      {"report above the text", "abc", 10, 1, 11, "abc"},
      {"report below the text", "abcdef", 3, 1, 4, "abc"},
      {"negative report", "abc", -5, 1, 1, ""},
      {"as long as fits", full, -1, 1, TRANSCRIPT_CAPACITY, full},
      {"double-byte code page", doubleBytes, 100, 2, 201, doubleBytes},
      {"double-byte, as long as fits", std::string(64998, '\x82'), 32499, 2,
       TRANSCRIPT_CAPACITY - 1, std::string(64998, '\x82')},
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
    EXPECT_EQ(sends[1].wParam, c.capacity);
  }
}

TEST_F(ReadTranscriptTest, EveryMessageToAnotherProcessIsBoundedAndAbortsIfHung) {
  const hosttree::HostWindows host = hosttree::AddDockedHost("Area = 1 (");
  Buffer buffer;
  Read(host.history, &buffer);
  for (const standin::Call& send : hosttree::Sends()) {
    EXPECT_EQ(send.flags, static_cast<UINT>(SMTO_ABORTIFHUNG));
    EXPECT_EQ(send.timeoutMs, HISTORY_CALL_BUDGET_MS);
    EXPECT_EQ(send.window, host.history);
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
      {"no control", [](const hosttree::HostWindows&) {}, true, 2},
      {"control gone",
       [](const hosttree::HostWindows& h) { standin::RemoveWindow(h.history); }, false, 2},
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

// A control owned by another thread of the caller's own process gets our buffer pointer
// itself; a send that timed out would let that thread write into it after we returned.
TEST_F(ReadTranscriptTest, ControlOfTheCallersOwnProcessIsNeverLeftWithOurBuffer) {
  const hosttree::HostWindows host = hosttree::AddDockedHost(
      "Area = 2.5 (", standin::kCallerProcess, standin::kCallerThread + 1);
  standin::BehaviourOf(host.history).hung = true;  // busy for longer than any timeout
  standin::BehaviourOf(host.history).answerMs = 4000;
  Buffer buffer;
  EXPECT_EQ(Read(host.history, &buffer), 12);
  EXPECT_EQ(buffer.Text(12), "Area = 2.5 (");
  EXPECT_EQ(standin::LateWrites(), 0);
  const std::vector<standin::Call> sends = hosttree::Sends();
  ASSERT_EQ(sends.size(), 2u);
  EXPECT_EQ(sends[0].function, "SendMessageW");
  EXPECT_EQ(sends[1].function, "SendMessageA");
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
  const Slow cases[] = {
      {"short history, answers in time", "Area = 5 (", 2400, true},
      {"short history, too slow together", "Area = 5 (", 2600, false},
      {"long history, the label in its newest line", ResultLines(100000, "Area = 7 (x)"),
       900, true},
      {"long history, every message slow", LabelFarBack(96000, "Command: "), 100, true},
      {"long history, too slow together", LabelFarBack(96000, "Command: "), 600, false},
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
  standin::BehaviourOf(history).onMessage = [history](UINT msg, WPARAM) {
    standin::BehaviourOf(history).answerMs =
        msg == EM_GETLINECOUNT ? HISTORY_CALL_BUDGET_MS : 0;
  };
  Buffer buffer;
  EXPECT_EQ(Read(history, &buffer), 0);
  EXPECT_TRUE(buffer.ZeroFrom(0));
  EXPECT_EQ(hosttree::Sends().size(), 3u);  // the length, the line count, one more refused
}

TEST_F(ReadTranscriptTest, NoMoreThanTheMessageLimitWhateverTheControlAnswers) {
  HistoryChannel channel = OpenHistoryChannel(hosttree::AddDockedHost("x").history);
  int answered = 0;
  for (int i = 0; i < 3 * HISTORY_MESSAGE_LIMIT; ++i) {
    LRESULT answer = 0;
    if (SendHistoryMessage(&channel, EM_GETLINECOUNT, 0, 0, &answer)) ++answered;
  }
  EXPECT_EQ(answered, HISTORY_MESSAGE_LIMIT);
  EXPECT_EQ(hosttree::Sends().size(), static_cast<size_t>(HISTORY_MESSAGE_LIMIT));

  // Line answers that describe no text, as a control of some other kind may give.
  using Procedure = std::function<bool(UINT, WPARAM, LPARAM, LRESULT*)>;
  const Procedure procedures[] = {
      [](UINT msg, WPARAM, LPARAM, LRESULT* answer) {
        if (msg == WM_GETTEXTLENGTH || msg == WM_GETTEXT) return false;
        *answer = msg == EM_GETLINECOUNT ? 0x7FFFFFFF : 0;
        return true;
      },
      [](UINT msg, WPARAM line, LPARAM, LRESULT* answer) {  // one-character lines, no text
        if (msg == WM_GETTEXTLENGTH || msg == WM_GETTEXT) return false;
        *answer = msg == EM_GETLINECOUNT ? 65000 : msg == EM_LINEINDEX ? 2 * line : 1;
        if (msg == EM_GETLINE) *answer = 0;
        return true;
      },
  };
  for (const Procedure& procedure : procedures) {
    standin::Reset();
    const hosttree::HostWindows host = hosttree::AddDockedHost(std::string(70000, 'n'));
    standin::BehaviourOf(host.history).procedure = procedure;
    Buffer buffer;
    const int32_t length = Read(host.history, &buffer);
    EXPECT_LE(length, TRANSCRIPT_CAPACITY - 1);
    EXPECT_TRUE(buffer.ZeroFrom(static_cast<size_t>(length)));
    EXPECT_LE(hosttree::Sends().size(), 24u);
  }
}

// ---- Long histories: the newest lines up to the label, or the whole copy.

constexpr size_t kLineRoom = TRANSCRIPT_CAPACITY - 1;

// The longest end of |text| that starts at a line (after a CR LF) and holds at most
// kLineRoom bytes; when the newest line alone is longer, its first kLineRoom bytes.
std::string NewestWholeLines(const std::string& text) {
  if (text.size() <= kLineRoom) return text;
  const size_t from = text.size() - kLineRoom;
  const size_t crlf = text.find("\r\n", from - 2);
  if (crlf != std::string::npos && crlf + 2 != text.size()) return text.substr(crlf + 2);
  const size_t last = text.rfind("\r\n", from - 1);
  const size_t start = last == std::string::npos ? 0 : last + 2;
  return text.substr(start, kLineRoom);
}

// The read gave a newest part of |text| that begins at a line, or a display line.
void ExpectNewestPartOf(const std::string& text, const Buffer& buffer, int32_t length) {
  ASSERT_GT(length, 0);
  const std::string transcript = buffer.Text(static_cast<size_t>(length));
  EXPECT_TRUE(text.substr(text.size() - transcript.size()) == transcript);
  EXPECT_TRUE(buffer.ZeroFrom(static_cast<size_t>(length)));
  EXPECT_TRUE(buffer.GuardIntact());
}

TEST_F(ReadTranscriptTest, LongHistoryStopsAtTheNewestLabelWhateverItsLength) {
  const std::string tail =
      "Area = 7.25, Perimeter = 11.0 (newest)\r\nSelect a region: R1\r\nCommand: ";
  std::vector<size_t> counts;
  for (const size_t total : {65000u, 200000u, 2000000u}) {
    SCOPED_TRACE(total);
    standin::Reset();
    const std::string text = ResultLines(total, tail);
    const hosttree::HostWindows host = hosttree::AddDockedHost(text);
    Buffer buffer;
    const int32_t length = Read(host.history, &buffer);
    ExpectNewestPartOf(text, buffer, length);
    EXPECT_EQ(buffer.Text(static_cast<size_t>(length)), tail);
    counts.push_back(hosttree::Sends().size());
    EXPECT_EQ(standin::LargestAllocation(), 0u);
  }
  // The wide length, the line count, three messages for the newest line, two for each
  // older one.
  EXPECT_EQ(counts, std::vector<size_t>(3, 2 + 3 + 2 * 2));
}

// The lines tried before the whole copy grow with the history, whose copy costs more.
TEST_F(ReadTranscriptTest, LinesTriedBeforeTheWholeCopyGrowWithTheHistory) {
  const std::string tail =
      "Area = 7.25 (newest)\r\nSelect a region: R1\r\nCommand: AREA\r\n"
      "Regenerating model.\r\nCommand: ";
  struct Case {
    size_t total;
    bool copiedWhole;
  };
  for (const Case& c : {Case{100000, true}, Case{300000, false}, Case{2000000, false}}) {
    SCOPED_TRACE(c.total);
    standin::Reset();
    const hosttree::HostWindows host = hosttree::AddDockedHost(LabelFarBack(c.total, tail));
    Buffer buffer;
    const int32_t length = Read(host.history, &buffer);
    EXPECT_EQ(standin::LargestAllocation() > 0, c.copiedWhole);
    EXPECT_EQ(buffer.Text(static_cast<size_t>(length)).substr(0, 12),
              c.copiedWhole ? "Command: RED" : "Area = 7.25 ");
  }
}

TEST_F(ReadTranscriptTest, LongHistoryWithWrappedLinesJoinsThemAsTheTextHasThem) {
  // The label is split over two display lines of 16 characters.
  const std::string text =
      ResultLines(120000, "Command: AREA\r\nxxxxxxxxxxxxxxArea = 7.25 (n)");
  const hosttree::HostWindows host = hosttree::AddDockedHost(text);
  standin::BehaviourOf(host.history).wrapWidth = 16;
  Buffer buffer;
  const int32_t length = Read(host.history, &buffer);
  ExpectNewestPartOf(text, buffer, length);
  EXPECT_EQ(buffer.Text(static_cast<size_t>(length)), "xxxxxxxxxxxxxxArea = 7.25 (n)");
}

TEST_F(ReadTranscriptTest, KindsWithoutALabelReadNoLinesOfALongHistory) {
  const hosttree::HostWindows host =
      hosttree::AddDockedHost(ResultLines(200000, "Command: "));
  Buffer buffer;
  EXPECT_EQ(Read(host.history, &buffer, nullptr), 0);
  EXPECT_TRUE(buffer.ZeroFrom(0));
  ASSERT_EQ(hosttree::Sends().size(), 1u);
  EXPECT_EQ(hosttree::Sends()[0].msg, static_cast<UINT>(WM_GETTEXTLENGTH));
}

// Whenever the lines cannot give the answer, one WM_GETTEXT copies the whole text into
// a block of the call's own, freed before it returns.
TEST_F(ReadTranscriptTest, LongHistoryIsCopiedWholeWhenItsLinesCannotBeTrusted) {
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
      {"EM_GETLINE brings back less than the line holds",
       ResultLines(100000, "Command: AREA Area = 7.25 (newest)"),
       [](HWND history) { standin::BehaviourOf(history).lineCopyLimit = 20; }},
      {"an older line brought back short, the label in what came",
       ResultLines(100000,
                   "Area = 7.25 (newest) " + std::string(40, '-') + "\r\nCommand: "),
       [](HWND history) { standin::BehaviourOf(history).lineCopyLimit = 30; }},
      {"an older line brought back short, the label in what did not",
       ResultLines(100000, std::string(40, '-') + " Area = 7.25 (newest)\r\nCommand: "),
       [](HWND history) { standin::BehaviourOf(history).lineCopyLimit = 30; }},
      {"a line longer than a line message takes",
       ResultLines(100000, std::string(300, '=') + " Area = 7.25 (newest)"), none},
      {"no line messages", ResultLines(100000, "Area = 7.25 (newest)"),
       [](HWND history) { standin::BehaviourOf(history).answersLineMessages = false; }},
      {"the newest line longer than the transcript",
       "Area = 1 (\r\n" + std::string(100000, 'L') + "Area = 7.25 (newest)", none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    const hosttree::HostWindows host = hosttree::AddDockedHost(c.text);
    c.arrange(host.history);
    Buffer buffer;
    const int32_t length = Read(host.history, &buffer);
    const std::string expected = NewestWholeLines(c.text);
    EXPECT_EQ(length, static_cast<int32_t>(expected.size()));
    EXPECT_TRUE(buffer.Text(expected.size()) == expected);
    EXPECT_TRUE(buffer.ZeroFrom(expected.size()));
    EXPECT_TRUE(buffer.GuardIntact());
    const std::vector<standin::Call> sends = hosttree::Sends();
    // At most 16 lines: three messages for the newest, two for each older one.
    EXPECT_LE(sends.size(), 2u + 3u + 2u * 15u + 1u);
    EXPECT_EQ(sends.back().msg, static_cast<UINT>(WM_GETTEXT));
    EXPECT_EQ(sends.back().wParam, c.text.size() + 1);
    EXPECT_EQ(standin::LargestAllocation(), c.text.size() + 1);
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
  EXPECT_TRUE(buffer.Text(static_cast<size_t>(length)) == NewestWholeLines(text));
  EXPECT_EQ(hosttree::Sends().back().wParam, static_cast<WPARAM>(2 * chars + 1));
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

TEST_F(ReadTranscriptTest, LongHistoryOfTheCallersOwnProcessIsReadUnbounded) {
  for (const std::string& text :
       {ResultLines(100000, "Area = 7.25 (newest)"), LabelFarBack(100000, "Command: ")}) {
    standin::Reset();
    const hosttree::HostWindows host =
        hosttree::AddDockedHost(text, standin::kCallerProcess, standin::kCallerThread + 1);
    standin::BehaviourOf(host.history).hung = true;
    Buffer buffer;
    ExpectNewestPartOf(text, buffer, Read(host.history, &buffer));
    EXPECT_EQ(standin::LateWrites(), 0);
    for (const standin::Call& send : hosttree::Sends()) {
      EXPECT_TRUE(send.function == "SendMessageA" || send.function == "SendMessageW");
    }
  }
}

TEST_F(ReadTranscriptTest, LineMessageUnansweredDuringALongReadGivesAnEmptyTranscript) {
  for (const bool late : {false, true}) {
    for (const UINT failAt :
         {static_cast<UINT>(EM_GETLINECOUNT), static_cast<UINT>(EM_LINEINDEX),
          static_cast<UINT>(EM_LINELENGTH), static_cast<UINT>(EM_GETLINE),
          static_cast<UINT>(WM_GETTEXT)}) {
      SCOPED_TRACE(testing::Message()
                   << "message " << failAt << (late ? ", answered late" : ""));
      // A host that hangs as it answers holds up only the messages after that one.
      if (failAt == WM_GETTEXT && !late) continue;
      standin::Reset();
      const hosttree::HostWindows host =
          hosttree::AddDockedHost(LabelFarBack(100000, "Command: "));
      const HWND history = host.history;
      int seen = 0;
      // The third message of that kind (the first of those sent once) goes unanswered:
      // the host hangs, or its answer, buffer written, comes as the wait runs out.
      const int nth = failAt == EM_LINEINDEX || failAt == EM_GETLINE ? 3 : 1;
      standin::BehaviourOf(history).onMessage = [=, &seen](UINT msg, WPARAM) {
        if (msg != failAt || ++seen != nth) return;
        if (late) {
          standin::BehaviourOf(history).timesOutAfterAnswer = true;
        } else {
          standin::BehaviourOf(history).hung = true;
        }
      };
      Buffer buffer;
      EXPECT_EQ(Read(history, &buffer), 0);
      EXPECT_TRUE(buffer.ZeroFrom(0));
      EXPECT_TRUE(buffer.GuardIntact());
      EXPECT_EQ(standin::LiveAllocations(), 0);
    }
  }
}

// A control may fill all the size EM_GETLINE gives it, as one would whose line grew
// since its start was asked: that is no line to trust, and nothing outside the room set
// aside for it is written.
TEST_F(ReadTranscriptTest, ControlFillingTheWholeSizeIsNotTrusted) {
  const std::string text = ResultLines(70000, "Command: ");
  const hosttree::HostWindows host = hosttree::AddDockedHost(text);
  standin::BehaviourOf(host.history).procedure = [](UINT msg, WPARAM line, LPARAM lParam,
                                                    LRESULT* answer) {
    if (msg != EM_GETLINE) return false;
    WORD size;
    std::memcpy(&size, reinterpret_cast<char*>(lParam), sizeof size);
    std::memset(reinterpret_cast<char*>(lParam), 'a' + static_cast<int>(line % 26), size);
    *answer = size;
    return true;
  };
  Buffer buffer;
  const int32_t length = Read(host.history, &buffer);
  EXPECT_TRUE(buffer.Text(static_cast<size_t>(length)) == NewestWholeLines(text));
  EXPECT_TRUE(buffer.GuardIntact());
}

// The host prints, clears or rewrites its history while the lines are read: the read
// stays inside the buffer and keeps the zero fill behind what it hands on.
TEST_F(ReadTranscriptTest, HistoryChangingBetweenMessagesStaysInsideTheBuffer) {
  struct Change {
    const char* name;
    UINT at;    // the message before which the host changes it; 0: any line message
    int every;  // every that many of those messages
    int times;  // at most that often; 0: no limit
    std::string (*change)(const std::string& text, int n);
    bool onlyGrows;
  };
  const Change changes[] = {
      {"prints a line every few messages", 0, 2, 0,
       [](const std::string& t, int n) {
         return t + "Volume = " + std::to_string(n) + " (\r\n";
       },
       true},
      {"extends its last line before EM_GETLINE", EM_GETLINE, 1, 0,
       [](const std::string& t, int) { return t + "x"; }, true},
      {"is cleared", EM_LINELENGTH, 1, 1,
       [](const std::string&, int) { return std::string(); }, false},
      {"becomes one long line", EM_GETLINE, 2, 1,
       [](const std::string&, int) { return std::string(300000, 'z'); }, false},
      {"loses its older half, again and again", EM_LINEINDEX, 2, 3,
       [](const std::string& t, int) { return t.substr(t.size() / 2); }, false},
      {"is cleared before the whole copy", WM_GETTEXT, 1, 1,
       [](const std::string&, int) { return std::string("Area = 1 ("); }, false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    const hosttree::HostWindows host =
        hosttree::AddDockedHost(LabelFarBack(200000, "Command: "));
    const HWND history = host.history;
    int n = 0;
    standin::BehaviourOf(history).onMessage = [history, &c, &n](UINT msg, WPARAM) {
      if (msg == WM_GETTEXTLENGTH) return;
      if (c.at != 0 && msg != c.at) return;
      if (++n % c.every != 0 || (c.times > 0 && n / c.every > c.times)) return;
      standin::SetText(history, c.change(standin::Text(history), n));
    };
    Buffer buffer;
    const int32_t length = Read(history, &buffer);
    EXPECT_GE(length, 0);
    EXPECT_LE(length, static_cast<int32_t>(kLineRoom));
    EXPECT_TRUE(buffer.ZeroFrom(static_cast<size_t>(length)));
    EXPECT_TRUE(buffer.GuardIntact());
    EXPECT_EQ(standin::LiveAllocations(), 0);
    if (c.onlyGrows) {
      EXPECT_NE(standin::Text(history).find(buffer.Text(static_cast<size_t>(length))),
                std::string::npos);
    }
  }
}

}  // namespace
