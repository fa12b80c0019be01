#include "include/massprop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/call_budget.h"
#include "host/limits.h"
#include "query/kinds.h"
#include "testing/standin/host_tree.h"
#include "testing/standin/window_system.h"
#include "testing/test.h"

namespace {

class GetMassPropTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::Reset(); }
};

const char kHistory[] =
    "Command: massprop\r\n"
    "Area = 1.5, Perimeter = 4 (old)\r\n"
    "Area = 12.25, Perimeter = 14.0\r\n"
    "Area Centroid = 3.5,-1.25\r\n"
    "Volume = 2.5E+02\r\n"
    "Command: (";

TEST_F(GetMassPropTest, AnswersFromTheDockedHostsHistory) {
  const hosttree::HostWindows host = hosttree::AddDockedHost(kHistory);
  EXPECT_EQ(GetMassProp(host.frame, 1), 12.25);
  EXPECT_EQ(GetMassProp(host.frame, 2), 3.5);
  EXPECT_EQ(GetMassProp(host.frame, 4), 250.0);
  EXPECT_EQ(GetMassProp(host.frame, 3), 3.0);
}

TEST_F(GetMassPropTest, AnswersFromTheFloatingHostsHistory) {
  const hosttree::HostWindows host = hosttree::AddFloatingHost(kHistory);
  EXPECT_EQ(GetMassProp(host.frame, 1), 12.25);
  EXPECT_EQ(GetMassProp(nullptr, 4), 250.0);
}

TEST_F(GetMassPropTest, KindsWithoutAnEntryStillSearchAndReadInFull) {
  const hosttree::HostWindows host = hosttree::AddDockedHost(kHistory);
  for (const uint32_t kind : {0u, FIRST_UNKNOWN_KIND, 4294967295u}) {
    SCOPED_TRACE(kind);
    standin::ClearLog();
    EXPECT_EQ(GetMassProp(host.frame, kind), 0.0);
    EXPECT_EQ(hosttree::Lookups().size(), 3u);
    const std::vector<standin::Call> sends = hosttree::Sends();
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_EQ(sends[0].msg, static_cast<UINT>(WM_GETTEXTLENGTH));
    EXPECT_EQ(sends[1].msg, static_cast<UINT>(WM_GETTEXT));
  }
}

// Every message a call sends to the host's control, docked or floating, whatever the kind,
// waits at most for what is left of the call's budget (all of it: the stand-in's clock
// stands still here) and is refused at once by a thread the system counts as hung; and
// a call does send them: the length, then the text.
TEST_F(GetMassPropTest, EveryMessageToTheHostIsBoundedAndAbortsIfHung) {
  for (const bool floating : {false, true}) {
    for (const uint32_t kind : {1u, 3u}) {
      SCOPED_TRACE(std::string(floating ? "floating" : "docked") + ", kind " +
                   std::to_string(kind));
      standin::Reset();
      const hosttree::HostWindows host = floating ? hosttree::AddFloatingHost(kHistory)
                                                  : hosttree::AddDockedHost(kHistory);
      GetMassProp(host.frame, kind);
      const std::vector<standin::Call> sends = hosttree::Sends();
      ASSERT_EQ(sends.size(), 2u);
      for (const standin::Call& send : sends) {
        EXPECT_EQ(send.function.rfind("SendMessageTimeout", 0), 0u) << send.function;
        EXPECT_EQ(send.flags, static_cast<UINT>(SMTO_BLOCK | SMTO_ABORTIFHUNG));
        EXPECT_EQ(send.timeoutMs, HISTORY_CALL_BUDGET_MS);
        EXPECT_EQ(send.window, host.history);
      }
    }
  }
}

TEST_F(GetMassPropTest, FixedKindsAnswerWithNoHost) {
  const HWND frame = standin::AddWindow(nullptr, "SomeFrame", "Untitled");
  for (const uint32_t kind : {3u, 5u, 6u}) {
    standin::ClearLog();
    EXPECT_EQ(GetMassProp(frame, kind), static_cast<double>(kind));
    EXPECT_EQ(hosttree::Lookups().size(), 2u);  // no bar under frame, no outer window
    EXPECT_EQ(hosttree::Sends().size(), 1u);    // the length, to the null control
  }
  EXPECT_EQ(GetMassProp(frame, 1), 0.0);
}

TEST_F(GetMassPropTest, SecondCallSeesOnlyTheChangedHistory) {
  const hosttree::HostWindows host = hosttree::AddDockedHost("Area = 5 (");
  EXPECT_EQ(GetMassProp(host.frame, 1), 5.0);
  standin::SetText(host.history, "Volume = 8 (");
  EXPECT_EQ(GetMassProp(host.frame, 1), 0.0);
  EXPECT_EQ(GetMassProp(host.frame, 4), 8.0);
}

// Older answers fill the start of the history; the newest lie at its end, beyond what
// a read from the start could hold.
TEST_F(GetMassPropTest, LongHistoryAnswersFromItsNewestLines) {
  for (const size_t total : {65010u, 200000u, 2000000u}) {
    SCOPED_TRACE(total);
    std::string text;
    for (int i = 0; text.size() < total - 200; ++i) {
      text += "Area = " + std::to_string(i) +
              ".5, Perimeter = 11.0\r\nArea Centroid = " + std::to_string(i) +
              ",1\r\nVolume = " + std::to_string(i) + " (\r\n";
    }
    text += "Area Centroid = 4.5,2 (c)\r\nVolume = 1.5E+02 (v)\r\n";
    text += "Area = 7.25, Perimeter = 11.0 (newest)";
    standin::Reset();
    const hosttree::HostWindows host = hosttree::AddDockedHost(text);
    EXPECT_EQ(GetMassProp(host.frame, 1), 7.25);
    EXPECT_EQ(GetMassProp(host.frame, 2), 4.5);
    EXPECT_EQ(GetMassProp(host.frame, 4), 150.0);
  }
}

TEST_F(GetMassPropTest, HistoryEndingInItsNumberKeepsItsLastCharacter) {
  const hosttree::HostWindows host = hosttree::AddDockedHost("Command: AREA\r\nArea = 77");
  EXPECT_EQ(GetMassProp(host.frame, 1), 77.0);
  standin::SetText(host.history, "Volume = 1.5e5");
  EXPECT_EQ(GetMassProp(host.frame, 4), 150000.0);
}

// A long history answers as its newest 64,999 bytes would, the most the transcript holds,
// also when the control wraps its lines on display: what lies further back answers
// nothing, and a read of the oldest bytes, or none, would answer otherwise.
TEST_F(GetMassPropTest, LongHistoryAnswersAsItsNewestBytesWould) {
  std::string older;  // 150,000 bytes; its newest lines are those of round 2643
  int newest = 0;
  for (int i = 0; older.size() < 150000; newest = i++) {
    older += "Area = " + std::to_string(i) + ".5\r\nArea Centroid = " + std::to_string(i) +
             ",1\r\nVolume = " + std::to_string(i) + " (v)\r\n";
  }
  ASSERT_EQ(newest, 2643);
  const double n = 2643.0;
  std::string quiet;
  while (quiet.size() < 30000) quiet += "Command: REDRAW\r\n";
  struct Case {
    const char* name;
    std::string text;
    size_t wrap;
    double area, centroidX, volume;
  };
  const Case cases[] = {
      {"labels in the last lines",
       older + "Area = 7.25 (n)\r\nVolume = 9 (n)\r\nCommand: ", 0, 7.25, n, 9.0},
      {"labels 30,000 bytes back", older + "Area = 7.25 (n)\r\nVolume = 9 (n)\r\n" + quiet,
       0, 7.25, n, 9.0},
      // The older labels lie 90,000 bytes back, out of reach; only the volume is near.
      {"no area label in the newest 65,000 bytes",
       older + quiet + quiet + quiet + "Volume = 9 (n)", 0, 0.0, 0.0, 9.0},
      {"last ( before the newest label", older + "(\r\nArea = 7.25\r\nCommand: ", 0, 7.25,
       n, n},
      {"history ends in its number", older + "Area = 77", 0, 77.0, n, n},
      // 90 digits run past what the number text holds: no answer rather than a wrong one.
      {"newest number past the cut", older + "Area = " + std::string(90, '1'), 0, 0.0, n,
       n},
      {"label split over wrapped lines", older + "xxxxxxxxxxxxArea = 7.25 (n)", 16, 7.25, n,
       n},
      {"wrapped, labels 30,000 bytes back", older + "Area = 7.25 (n)\r\n" + quiet, 16, 7.25,
       n, n},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    const hosttree::HostWindows host = hosttree::AddDockedHost(c.text);
    standin::BehaviourOf(host.history).wrapWidth = static_cast<int32_t>(c.wrap);
    EXPECT_EQ(Bits(GetMassProp(host.frame, 1)), Bits(c.area)) << c.area;
    EXPECT_EQ(Bits(GetMassProp(host.frame, 2)), Bits(c.centroidX)) << c.centroidX;
    EXPECT_EQ(Bits(GetMassProp(host.frame, 4)), Bits(c.volume)) << c.volume;
  }
}

// Where the calling thread has too little stack left, as the system records the thread's
// stack, or runs on a stack the system does not know of (one the caller switched to
// itself, whose bottom nothing tells), or the control belongs to another thread of the
// caller's process (the caller's window procedures may run inside the wait for it, and
// get the stack), the transcript goes into one block of the process heap, given back
// before the call returns; a thread with its usual room allocates nothing. Without the
// block the history answers as unreadable.
TEST_F(GetMassPropTest, LittleStackLeftPutsTheTranscriptIntoAHeapBlock) {
  struct Case {
    const char* name;
    size_t stackRoom;
    bool stackKnown;
    bool
        limitsExported;  // GetCurrentThreadStackLimits; else the thread's information block
    bool failAllocations;
    DWORD process;  // and thread, of the host's windows
    DWORD thread;
    size_t largestAllocation;
  };
  const double all[6] = {12.25, 3.5, 3.0, 250.0, 5.0, 6.0};
  const double fixed[6] = {0.0, 0.0, 3.0, 0.0, 5.0, 6.0};
  const DWORD host = standin::kHostProcess, hostThread = standin::kHostThread;
  const DWORD ours = standin::kCallerProcess, caller = standin::kCallerThread;
  const size_t heap = TRANSCRIPT_CAPACITY;
  const Case cases[] = {
      {"room", 1 << 20, true, true, false, host, hostThread, 0},
      {"room, as the information block says", 1 << 20, true, false, false, host, hostThread,
       0},
      {"90 KB left", 90 * 1024, true, true, false, host, hostThread, 0},
      {"80 KB left", 80 * 1024, true, true, false, host, hostThread, heap},
      {"80 KB left, as the information block says", 80 * 1024, true, false, false, host,
       hostThread, heap},
      {"a stack the system does not know of", 1 << 20, false, true, false, host, hostThread,
       heap},
      {"a stack the information block does not know of", 1 << 20, false, false, false, host,
       hostThread, heap},
      {"24 KB left, no block", 24 * 1024, true, true, true, host, hostThread, 0},
      {"another thread of ours", 1 << 20, true, true, false, ours, caller + 1, heap},
      {"the calling thread", 1 << 20, true, true, false, ours, caller, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    const hosttree::HostWindows windows =
        hosttree::AddDockedHost(kHistory, c.process, c.thread);
    standin::SetStackRoom(c.stackRoom);
    standin::SetStackKnown(c.stackKnown);
    standin::SetStackLimitsExported(c.limitsExported);
    standin::FailAllocations(c.failAllocations);
    for (uint32_t kind = 1; kind <= 6; ++kind) {
      const double expected = c.failAllocations ? fixed[kind - 1] : all[kind - 1];
      EXPECT_EQ(GetMassProp(windows.frame, kind), expected) << "kind " << kind;
    }
    EXPECT_EQ(standin::LargestAllocation(), c.largestAllocation);
    EXPECT_EQ(standin::LiveAllocations(), 0);
  }
}

// The lookup and the read spend one budget. Behind empty top-level "Command" windows of
// the host, at 10 ms a lookup, the walk to the floating bar takes most of it; the read
// then waits only for what is left, each send as long as the budget still holds, and a
// control that takes 400 ms a message is not read in time. The same control with no
// windows ahead of its bar is read.
TEST_F(GetMassPropTest, TheReadHasOnlyWhatTheLookupLeft) {
  struct Case {
    const char* name;
    int emptyWindows;
    double area;
  };
  const Case cases[] = {
      {"a quick lookup", 0, 12.25},
      {"a lookup that spends over 4.6 s", 230, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    for (int i = 0; i < c.emptyWindows; ++i)
      standin::AddWindow(nullptr, HOST_OUTER_CLASS, HOST_COMMAND_TITLE);
    const hosttree::HostWindows host = hosttree::AddFloatingHost(kHistory);
    standin::BehaviourOf(host.history).answerMs = 400;
    standin::SetLookupMs(10);
    const DWORD start = standin::Now();
    EXPECT_EQ(GetMassProp(host.frame, 1), c.area);
    EXPECT_LE(standin::Now() - start, HISTORY_CALL_BUDGET_MS);
    standin::SetLookupMs(0);

    // Every lookup comes before the first send.
    const DWORD lookupMs = 10 * static_cast<DWORD>(hosttree::Lookups().size());
    EXPECT_GE(lookupMs, c.emptyWindows * 20u);
    const std::vector<standin::Call> sends = hosttree::Sends();
    ASSERT_FALSE(sends.empty());
    EXPECT_EQ(sends[0].timeoutMs, HISTORY_CALL_BUDGET_MS - lookupMs);
  }
}

TEST_F(GetMassPropTest, AnotherProgramsRichEditIsNotReadWhenNoHostRuns) {
  const HWND frame = standin::AddWindow(nullptr, "SomeFrame", "Untitled");
  const HWND notes = standin::AddWindow(nullptr, "RichEdit20W", "", 300, 301);
  standin::SetText(notes, "Area = 99 (");
  EXPECT_EQ(GetMassProp(frame, 1), 0.0);
}

// Two hosts running: the one the caller names has no command bar, the other's floats.
// Neither that bar nor a stale handle may answer for the first.
TEST_F(GetMassPropTest, AnotherHostsFloatingBarDoesNotAnswer) {
  const HWND frame = standin::AddWindow(nullptr, "AfxFrameOrView42", "Drawing1", 300, 301);
  const hosttree::HostWindows other = hosttree::AddFloatingHost("Area = 99 (", 400, 401);
  const HWND gone = standin::AddWindow(nullptr, "AfxFrameOrView42", "Drawing2", 300, 301);
  standin::RemoveWindow(gone);
  EXPECT_EQ(GetMassProp(frame, 1), 0.0);
  EXPECT_EQ(GetMassProp(gone, 1), 0.0);
  EXPECT_EQ(GetMassProp(gone, 3), 3.0);
  EXPECT_EQ(GetMassProp(other.frame, 1), 99.0);
  EXPECT_EQ(GetMassProp(nullptr, 1), 99.0);
}

// Every call leaves the thread's last error saying why its answer is what it is, over
// whatever the caller had there; the answer itself is the same as without it.
TEST_F(GetMassPropTest, LastErrorSaysWhyTheAnswerIsWhatItIs) {
  const std::string longNumber = "1" + std::string(90, '0');
  // 79 digits, as many as the number text keeps, and what stands after the last "(".
  const std::string sevens(NUMBER_TEXT_CAPACITY - 1, '7');
  const double sevensValue =
      7777777777777777777777777777777777777777777777777777777777777777777777777777777.0;
  const std::string tail = "x)\r\nCommand: ";
  struct Case {
    const char* name;
    std::function<HWND()> setUp;  // builds the windows, yields the window to pass
    uint32_t kind;
    double answer;
    DWORD lastError;
  };
  const auto docked = [](const std::string& text) {
    return [text] { return hosttree::AddDockedHost(text).frame; };
  };
  const auto noWindow = [](intptr_t value) {
    return [value] {
      hosttree::AddFloatingHost("Area = 33.5 (");  // what null would find
      return reinterpret_cast<HWND>(value);
    };
  };
  const Case cases[] = {
      {"a value", docked(kHistory), 1, 12.25, ERROR_SUCCESS},
      {"a real zero", docked("Area = 0 ("), 1, 0.0, ERROR_SUCCESS},
      {"a centroid", docked(kHistory), 2, 3.5, ERROR_SUCCESS},
      {"a fixed kind", docked(kHistory), 5, 5.0, ERROR_SUCCESS},
      {"a fixed kind, no host", noWindow(0xBAD0), 6, 6.0, ERROR_SUCCESS},
      {"kind 0", docked(kHistory), 0, 0.0, ERROR_INVALID_PARAMETER},
      {"the first unknown kind", docked(kHistory), FIRST_UNKNOWN_KIND, 0.0,
       ERROR_INVALID_PARAMETER},
      {"the largest kind", docked(kHistory), 4294967295u, 0.0, ERROR_INVALID_PARAMETER},
      {"no host at all", [] { return HWND{}; }, 1, 0.0, ERROR_INVALID_WINDOW_HANDLE},
      {"a window without a bar",
       [] { return standin::AddWindow(nullptr, "SomeFrame", "Untitled"); }, 4, 0.0,
       ERROR_INVALID_WINDOW_HANDLE},
      {"a stale window",
       [] {
         const HWND gone = hosttree::AddDockedHost("Area = 1 (").frame;
         standin::RemoveWindow(gone);
         return gone;
       },
       1, 0.0, ERROR_INVALID_WINDOW_HANDLE},
      {"HWND_MESSAGE", noWindow(-3), 1, 0.0, ERROR_INVALID_WINDOW_HANDLE},
      {"HWND_BROADCAST", noWindow(0xFFFF), 1, 0.0, ERROR_INVALID_WINDOW_HANDLE},
      {"a hung host",
       [] {
         const hosttree::HostWindows host = hosttree::AddDockedHost(kHistory);
         standin::BehaviourOf(host.history).hung = true;
         return host.frame;
       },
       1, 0.0, ERROR_TIMEOUT},
      {"a hung host, a fixed kind",
       [] {
         const hosttree::HostWindows host = hosttree::AddDockedHost(kHistory);
         standin::BehaviourOf(host.history).hung = true;
         return host.frame;
       },
       3, 3.0, ERROR_SUCCESS},
      {"a length past the cap",
       [] {
         const hosttree::HostWindows host = hosttree::AddDockedHost(kHistory);
         standin::BehaviourOf(host.history).reportedLength = 40000000;
         return host.frame;
       },
       1, 0.0, ERROR_NOT_ENOUGH_MEMORY},
      {"a long history and no memory",
       [] {
         const hosttree::HostWindows host =
             hosttree::AddDockedHost(std::string(100000, 'x') + kHistory);
         standin::FailAllocations(true);
         return host.frame;
       },
       1, 0.0, ERROR_NOT_ENOUGH_MEMORY},
      {"an empty history", docked(""), 1, 0.0, ERROR_NOT_FOUND},
      {"no label", docked("Perimeter = 10 ("), 1, 0.0, ERROR_NOT_FOUND},
      {"another kind's label only", docked("Area = 4 ("), 4, 0.0, ERROR_NOT_FOUND},
      {"nothing after the label", docked("Area = "), 1, 0.0, ERROR_INVALID_DATA},
      {"no number after the label", docked("Area = (2.5)"), 1, 0.0, ERROR_INVALID_DATA},
      {"a word after the label", docked("Volume = inf ("), 4, 0.0, ERROR_INVALID_DATA},
      {"a number past what is kept", docked("Area = " + longNumber + " ("), 1, 0.0,
       ERROR_INSUFFICIENT_BUFFER},
      // At the cut of the 79 bytes kept, where more follows the label: what the number
      // at the text's start makes of it, never what the cut text alone would.
      {"a number that ends at the cut", docked("Area = " + sevens + "x (" + tail), 1,
       sevensValue, ERROR_SUCCESS},
      {"a number that ends one byte past the cut",
       docked("Area = " + sevens + "7 (" + tail), 1, 0.0, ERROR_INSUFFICIENT_BUFFER},
      {"an exponent past the cut", docked("Area = " + sevens.substr(1) + "e5 (" + tail), 1,
       0.0, ERROR_INSUFFICIENT_BUFFER},
      {"a word over the cut", docked("Area = " + std::string(100, 'x') + " (" + tail), 1,
       0.0, ERROR_INVALID_DATA},
      {"white space over the cut, a number past it",
       docked("Area = " + std::string(90, ' ') + "5 (" + tail), 1, 0.0,
       ERROR_INSUFFICIENT_BUFFER},
      {"white space up to the cut, nothing past it",
       docked("Area = " + std::string(79, ' ') + "(" + tail), 1, 0.0, ERROR_INVALID_DATA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    const HWND hwnd = c.setUp();
    SetLastError(0xBEEF);
    EXPECT_EQ(Bits(GetMassProp(hwnd, c.kind)), Bits(c.answer));
    EXPECT_EQ(GetLastError(), c.lastError);
    standin::FailAllocations(false);
  }
}

// ---- The same control on every path: the calling thread's, another thread of the
// caller's process, another process. Each behaviour gives one answer and one code on all
// three, the answer the calling thread and the other process give.

// The history control's window procedure for a behaviour: it writes |text| into the
// buffer of a WM_GETTEXT (as much as fits) and answers |count| of it.
bool WriteText(const std::string& text, WPARAM wParam, LPARAM lParam) {
  if (wParam == 0) return false;
  const size_t n = std::min<size_t>(text.size(), wParam - 1);
  std::memcpy(reinterpret_cast<char*>(lParam), text.data(), n);
  reinterpret_cast<char*>(lParam)[n] = '\0';
  return true;
}

TEST_F(GetMassPropTest, EachBehaviourOfAControlAnswersAlikeOnEveryPath) {
  const std::string answer = "Area = 12.5 (";
  const std::string longText = std::string(10000, '-') + "\r\n" + answer;
  struct Behaviour {
    const char* name;
    std::string text;
    std::function<void(HWND history)> arrange;
    double answer;
    DWORD lastError;
  };
  const auto none = [](HWND) {};
  const auto reports = [](LRESULT chars) {
    return [chars](HWND history) { standin::BehaviourOf(history).reportedLength = chars; };
  };
  // On |msg| the control goes away; |write|: it has written its text first, and answers
  // the count.
  const auto goneOn = [](UINT msg, bool write) {
    return [msg, write](HWND history) {
      standin::BehaviourOf(history).procedure = [=](UINT m, WPARAM w, LPARAM l,
                                                    LRESULT* out) {
        if (m != msg) return false;
        *out = write && WriteText(standin::Text(history), w, l)
                   ? static_cast<LRESULT>(standin::Text(history).size())
                   : 0;
        standin::RemoveWindow(history);
        return true;
      };
    };
  };
  // WM_GETTEXT writes the text and answers what |count| makes of the buffer's size.
  const auto counts = [](LRESULT (*count)(WPARAM capacity, LRESULT written)) {
    return [count](HWND history) {
      standin::BehaviourOf(history).procedure = [=](UINT m, WPARAM w, LPARAM l,
                                                    LRESULT* out) {
        if (m != WM_GETTEXT || !WriteText(standin::Text(history), w, l)) return false;
        const LRESULT written =
            std::min<LRESULT>(static_cast<LRESULT>(standin::Text(history).size()),
                              static_cast<LRESULT>(w) - 1);
        *out = count(w, written);
        return true;
      };
    };
  };
  const Behaviour behaviours[] = {
      {"answers", answer, none, 12.5, ERROR_SUCCESS},
      {"reports 0 for 10,000 characters", longText, reports(0), 12.5, ERROR_SUCCESS},
      {"reports 1 for 10,000 characters", longText, reports(1), 12.5, ERROR_SUCCESS},
      {"goes away when asked its length", answer, goneOn(WM_GETTEXTLENGTH, false), 0.0,
       ERROR_INVALID_WINDOW_HANDLE},
      {"goes away after its length, before its text", answer, goneOn(WM_GETTEXT, false),
       0.0, ERROR_INVALID_WINDOW_HANDLE},
      {"goes away once its text is written", answer, goneOn(WM_GETTEXT, true), 12.5,
       ERROR_SUCCESS},
      {"a count larger than the buffer", answer,
       counts([](WPARAM w, LRESULT) { return static_cast<LRESULT>(w) + 10; }), 0.0,
       ERROR_BAD_LENGTH},
      {"a count of the whole buffer", answer,
       counts([](WPARAM w, LRESULT) { return static_cast<LRESULT>(w); }), 0.0,
       ERROR_BAD_LENGTH},
      {"a negative count", answer, counts([](WPARAM, LRESULT) { return LRESULT{-1}; }), 0.0,
       ERROR_BAD_LENGTH},
      {"every buffer filled to its end", answer,
       [](HWND history) {
         standin::BehaviourOf(history).procedure = [](UINT m, WPARAM w, LPARAM l,
                                                      LRESULT* out) {
           if (m != WM_GETTEXT || w == 0) return false;
           char* buffer = reinterpret_cast<char*>(l);
           std::memset(buffer, '-', w - 1);
           buffer[w - 1] = '\0';
           *out = static_cast<LRESULT>(w) - 1;
           return true;
         };
       },
       0.0, ERROR_BAD_LENGTH},
      {"text after a zero byte, within the count", std::string("old (\0", 6) + answer, none,
       12.5, ERROR_SUCCESS},
      {"prints between the length and the copy", "Area = 1 (",
       [](HWND history) {
         standin::BehaviourOf(history).onMessage = [history](UINT m, WPARAM) {
           if (m == WM_GETTEXT) standin::SetText(history, "Area = 1 (\r\nArea = 12.5 (");
         };
       },
       12.5, ERROR_SUCCESS},
  };
  for (const Behaviour& b : behaviours) {
    for (const hosttree::OwnerPath& path : hosttree::OWNER_PATHS) {
      SCOPED_TRACE(std::string(b.name) + ", " + path.name);
      standin::Reset();
      const hosttree::HostWindows host =
          hosttree::AddDockedHost(b.text, path.process, path.thread);
      b.arrange(host.history);
      SetLastError(0xBEEF);
      EXPECT_EQ(Bits(GetMassProp(host.frame, 1)), Bits(b.answer));
      EXPECT_EQ(GetLastError(), b.lastError);
      EXPECT_EQ(standin::LiveAllocations(), 0);
    }
  }
}

}  // namespace
