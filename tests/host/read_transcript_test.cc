#include "host/read_transcript.h"

#include <gtest/gtest.h>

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
         standin::BehaviourOf(history).onMessage = [history](UINT msg) {
           if (msg == WM_GETTEXTLENGTH) standin::RemoveWindow(history);
         };
       },
       false},
      {"host hangs between the messages",
       [](const hosttree::Host& h) {
         const HWND history = h.history;
         standin::BehaviourOf(history).onMessage = [history](UINT msg) {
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

}  // namespace
