// The DLL loaded by name and called across the process boundary, against the sample
// host's docked layout: the command bar is a direct child of the window passed.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/sample_host_process.h"
#include "host/call_budget.h"
#include "host/window_names.h"
#include "query/kinds.h"
#include "testing/caller_floating_point.h"
#include "testing/test.h"
#include "testing/windows/mass_prop_library.h"
#include "testing/windows/own_process_host.h"
#include "testing/windows/result_lines.h"

namespace {

constexpr MassProps kOlder = {12.5, 3.25, 150.0};
constexpr MassProps kNewest = {7.25, -1.5, 96.125};

std::string TwoBlocks() {
  return "Sample host -- drawing opened\r\n" + ResultLines(kOlder, "older") +
         ResultLines(kNewest, "newest");
}

class GetMassPropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.loaded()) << MASSPROP_DLL_NAME " or its export not found";
    SampleHostOptions options;
    options.history = TwoBlocks();
    ASSERT_TRUE(host_.Start(options)) << host_.error();
  }

  MassPropLibrary library_;
  SampleHostProcess host_;
};

TEST(MassPropLibraryTest, ExportsGetMassPropByNameAndAtOrdinalOne) {
  MassPropLibrary library;
  ASSERT_TRUE(library.module()) << "LoadLibraryA(\"" MASSPROP_DLL_NAME "\") failed";
  EXPECT_NE(library.byName(), nullptr);
  EXPECT_EQ(library.byName(), library.byOrdinal());
  // The name carries no stdcall decoration.
  EXPECT_EQ(GetProcAddress(library.module(), "GetMassProp@8"), nullptr);
  EXPECT_EQ(GetProcAddress(library.module(), "_GetMassProp@8"), nullptr);
}

TEST_F(GetMassPropTest, AnswersEveryKindFromTheDockedBar) {
  struct Case {
    unsigned int kind;
    double expected;
  };
  const Case cases[] = {
      {1, kNewest.area},  {2, kNewest.centroidX},
      {3, 3.0},           {4, kNewest.volume},
      {5, 5.0},           {6, 6.0},
      {0, 0.0},           {FIRST_UNKNOWN_KIND, 0.0},
      {4294967295u, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(library_(host_.frame(), c.kind), c.expected) << "kind " << c.kind;
    EXPECT_EQ(library_.byOrdinal()(host_.frame(), c.kind), c.expected) << "kind " << c.kind;
  }
}

// A "Command" bar among the message-only windows of this process, with a history that
// would answer: a search under HWND_MESSAGE finds it, and under Wine a null parent's
// search of another process does too, so its test has an entry of its own that takes the
// desktop's lock.
class MessageOnlyBar {
 public:
  MessageOnlyBar() {
    LoadLibraryA("riched20.dll");
    for (const char* name : {HOST_BAR_CLASS, HOST_PANE_CLASS}) {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = name;
      RegisterClassA(&wc);  // fails harmlessly where another test registered it
    }
    bar_ = CreateWindowExA(0, HOST_BAR_CLASS, HOST_COMMAND_TITLE, 0, 0, 0, 0, 0,
                           HWND_MESSAGE, nullptr, nullptr, nullptr);
    const HWND pane = CreateWindowExA(0, HOST_PANE_CLASS, HOST_COMMAND_TITLE, WS_CHILD, 0,
                                      0, 0, 0, bar_, nullptr, nullptr, nullptr);
    history_ = CreateWindowExA(0, HOST_HISTORY_CLASS, "", WS_CHILD | ES_MULTILINE, 0, 0, 0,
                               0, pane, nullptr, nullptr, nullptr);
    SetWindowTextA(history_, "Area = 33.5 (");
  }
  ~MessageOnlyBar() {
    if (bar_) DestroyWindow(bar_);
  }
  HWND history() const { return history_; }

 private:
  HWND bar_ = nullptr;
  HWND history_ = nullptr;
};

// Each call leaves the thread's last error saying why it answered as it did, over what
// the caller had there; the answers are those of a caller that never looks.
TEST_F(GetMassPropTest, LastErrorSaysWhyTheAnswerIsWhatItIs) {
  const HWND gone = CreateWindowExA(0, "STATIC", "gone", 0, 0, 0, 0, 0, nullptr, nullptr,
                                    nullptr, nullptr);
  DestroyWindow(gone);
  const HWND noBar = CreateWindowExA(0, "STATIC", "no bar", 0, 0, 0, 0, 0, nullptr, nullptr,
                                     nullptr, nullptr);
  OwnProcessHost pastTheCap("Area = 4.5 (");
  ASSERT_NE(pastTheCap.frame(), nullptr);
  pastTheCap.ReportLength(40000000);
  const std::string longNumber = "1" + std::string(90, '0');
  struct Case {
    const char* name;
    const char* history;  // the sample host's, or null: as it stands
    HWND window;          // null: the sample host's frame
    unsigned int kind;
    double answer;
    DWORD lastError;
  };
  const Case cases[] = {
      {"a value", nullptr, nullptr, 1, kNewest.area, ERROR_SUCCESS},
      {"a fixed kind", nullptr, nullptr, 6, 6.0, ERROR_SUCCESS},
      {"the first unknown kind", nullptr, nullptr, FIRST_UNKNOWN_KIND, 0.0,
       ERROR_INVALID_PARAMETER},
      {"the largest kind", nullptr, nullptr, 4294967295u, 0.0, ERROR_INVALID_PARAMETER},
      {"a window without a bar", nullptr, noBar, 1, 0.0, ERROR_INVALID_WINDOW_HANDLE},
      {"a stale window", nullptr, gone, 4, 0.0, ERROR_INVALID_WINDOW_HANDLE},
      {"a stale window, a fixed kind", nullptr, gone, 3, 3.0, ERROR_SUCCESS},
      {"a history past the cap", nullptr, pastTheCap.frame(), 1, 0.0,
       ERROR_NOT_ENOUGH_MEMORY},
      {"a real 0", "Area = 0 (\r\n", nullptr, 1, 0.0, ERROR_SUCCESS},
      {"no label", "Nothing selected (0 regions)\r\n", nullptr, 1, 0.0, ERROR_NOT_FOUND},
      {"an empty history", "", nullptr, 4, 0.0, ERROR_NOT_FOUND},
      {"no number after the label", "Volume = none (\r\n", nullptr, 4, 0.0,
       ERROR_INVALID_DATA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.history != nullptr) {
      ASSERT_TRUE(host_.SetHistory(c.history));
    }
    SetLastError(0xBEEF);
    const double answer = library_(c.window ? c.window : host_.frame(), c.kind);
    EXPECT_EQ(GetLastError(), c.lastError);
    EXPECT_EQ(answer, c.answer);
  }
  ASSERT_TRUE(host_.SetHistory("Area = " + longNumber + " (\r\n"));
  SetLastError(0xBEEF);
  EXPECT_EQ(library_(host_.frame(), 1), 0.0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  DestroyWindow(noBar);

  // A host that has stopped: the bound, then the code that says so; a fixed kind still
  // answers, and says it did.
  ASSERT_TRUE(host_.SetHistory(TwoBlocks()));
  ASSERT_TRUE(host_.Stall(2 * HISTORY_CALL_BUDGET_MS));
  SetLastError(0xBEEF);
  EXPECT_EQ(library_(host_.frame(), 1), 0.0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  SetLastError(0xBEEF);
  EXPECT_EQ(library_(host_.frame(), 5), 5.0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
}

// HWND_MESSAGE names no window: it looks nowhere, also where a message-only "Command" bar
// would answer below it.
TEST_F(GetMassPropTest, MessageOnlyWindowsAreNotSearched) {
  const MessageOnlyBar messageOnly;
  ASSERT_NE(messageOnly.history(), nullptr);
  ASSERT_NE(FindWindowExA(HWND_MESSAGE, nullptr, HOST_BAR_CLASS, HOST_COMMAND_TITLE),
            nullptr);
  for (const unsigned int kind : {1u, 5u}) {
    SetLastError(0xBEEF);
    EXPECT_EQ(library_(HWND_MESSAGE, kind), kind == 5 ? 5.0 : 0.0);
    EXPECT_EQ(GetLastError(), kind == 5 ? static_cast<DWORD>(ERROR_SUCCESS)
                                        : static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  }
}

// A history control of the calling thread that reports whatever length it is told to.
LRESULT g_reportedLength = 0;

LRESULT CALLBACK LyingHistoryProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  static const wchar_t kText[] = L"Area = 12.5 (";
  if (msg == WM_GETTEXTLENGTH) return g_reportedLength;
  if (msg == WM_GETTEXT && wParam > 0) {
    const size_t n = std::min<size_t>(wParam - 1, std::size(kText) - 1);
    std::copy(kText, kText + n, reinterpret_cast<wchar_t*>(lParam));
    reinterpret_cast<wchar_t*>(lParam)[n] = L'\0';
    return static_cast<LRESULT>(n);
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Runs in an entry of its own, under LC_ALL=ja_JP.UTF-8, in which Wine's ANSI code page is
// 932, two bytes a character: lengths whose size in bytes would wrap round in a 64-bit
// build, and every other length past the cap, count as a history that cannot be copied.
TEST(DoubleByteCodePageTest, LengthsPastTheCapCountAsUnanswered) {
  ASSERT_EQ(GetACP(), 932u) << "this entry runs under LC_ALL=ja_JP.UTF-8";
  MassPropLibrary library;
  ASSERT_TRUE(library.loaded());
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  for (const char* name : {"MassPropLyingFrame", HOST_BAR_CLASS, HOST_PANE_CLASS}) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
  }
  // Wide, as riched20's: the wide length reaches it as it answers.
  WNDCLASSW history = {};
  history.lpfnWndProc = LyingHistoryProc;
  history.hInstance = instance;
  history.lpszClassName = L"RichEdit20W";
  ASSERT_NE(RegisterClassW(&history), 0);
  const HWND frame = CreateWindowExA(0, "MassPropLyingFrame", "lying host", 0, 0, 0, 0, 0,
                                     nullptr, nullptr, instance, nullptr);
  const HWND bar = CreateWindowExA(0, HOST_BAR_CLASS, HOST_COMMAND_TITLE, WS_CHILD, 0, 0, 0,
                                   0, frame, nullptr, instance, nullptr);
  const HWND pane = CreateWindowExA(0, HOST_PANE_CLASS, HOST_COMMAND_TITLE, WS_CHILD, 0, 0,
                                    0, 0, bar, nullptr, instance, nullptr);
  ASSERT_NE(CreateWindowExW(0, L"RichEdit20W", L"", WS_CHILD, 0, 0, 0, 0, pane, nullptr,
                            instance, nullptr),
            nullptr);

  std::vector<unsigned long long> lengths = {30000000, 200000000, 0x7FFFFFFF};
  if (sizeof(LRESULT) == 8) {
    lengths.insert(lengths.end(),
                   {0x80000000ull, 0x71c71c71c71c7ff6ull, 0x7fffffffffffffffull});
  }
  for (const unsigned long long length : lengths) {
    SCOPED_TRACE(length);
    g_reportedLength = static_cast<LRESULT>(length);
    SetLastError(0xBEEF);
    EXPECT_EQ(library(frame, 1), 0.0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  }
  // Its true length, and the same control answers.
  g_reportedLength = 13;
  EXPECT_EQ(library(frame, 1), 12.5);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  DestroyWindow(frame);
}

TEST_F(GetMassPropTest, SecondCallSeesTheChangedHistoryOnly) {
  ASSERT_EQ(library_(host_.frame(), 1), kNewest.area);
  const MassProps replaced = {2.5, 0.75, 8.5};
  ASSERT_TRUE(host_.SetHistory(ResultLines(replaced, "replaced")));
  EXPECT_EQ(library_(host_.frame(), 1), replaced.area);
  EXPECT_EQ(library_(host_.frame(), 2), replaced.centroidX);
  EXPECT_EQ(library_(host_.frame(), 4), replaced.volume);

  const MassProps appended = {-4.0, 10.0, 0.125};
  ASSERT_TRUE(host_.AppendHistory(ResultLines(appended, "appended")));
  EXPECT_EQ(library_(host_.frame(), 1), appended.area);
  EXPECT_EQ(library_(host_.frame(), 4), appended.volume);

  // An emptied history answers like no history at all; nothing of the earlier text stays.
  ASSERT_TRUE(host_.SetHistory(""));
  EXPECT_EQ(library_(host_.frame(), 1), 0.0);
  EXPECT_EQ(library_(host_.frame(), 4), 0.0);
  EXPECT_EQ(library_(host_.frame(), 5), 5.0);
}

TEST_F(GetMassPropTest, TextArrivesInTheAnsiCodePage) {
  // The byte right after a label is skipped, whatever it is: a character that arrived as
  // more than one byte (UTF-8, UTF-16) would leave a byte before the number and answer 0.
  struct Case {
    const char* history;
    unsigned int kind;
    double expected;
  };
  const Case cases[] = {
      {"Fl\xE4"
       "che: Area =\xB2"
       "7.25 m\xB2 (caf\xE9)\r\n",
       1, 7.25},
      {"Area Centroid =\xA0"
       "1.5,2.5 (\xC9l\xE9ment)\r\n",
       2, 1.5},
      {"Volume =\xE9"
       "96.5 (mm\xB3)\r\n",
       4, 96.5},
      // A label whose letters are not the host's (an accented e) is not the label.
      {"Volume = 1.0 (a)\r\nVolum\xE9 = 2.0 (b)\r\n", 4, 1.0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(host_.SetHistory(c.history));
    EXPECT_EQ(library_(host_.frame(), c.kind), c.expected) << c.history;
  }
}

// The pane holds another window ahead of the rich edit, titled with a label and a
// number: only the history control is read, whatever the other window's class.
TEST(MassPropLibraryTest, PaneWithAnotherChildBeforeTheHistoryReadsTheHistory) {
  MassPropLibrary library;
  ASSERT_TRUE(library.loaded());
  for (const char* childClass : {"Static", "Edit", "ScrollBar"}) {
    SCOPED_TRACE(childClass);
    SampleHostProcess host;
    SampleHostOptions options;
    options.paneChild = childClass;
    options.history = TwoBlocks();
    ASSERT_TRUE(host.Start(options)) << host.error();
    // The other window comes first: a lookup of the pane's first child would take it.
    const HWND pane = GetParent(host.history());
    ASSERT_NE(FindWindowExA(pane, nullptr, nullptr, nullptr), host.history());
    EXPECT_EQ(library(host.frame(), 1), kNewest.area);
    EXPECT_EQ(library(host.frame(), 2), kNewest.centroidX);
    EXPECT_EQ(library(host.frame(), 4), kNewest.volume);
  }
}

#if defined(CALLER_SETTINGS_KNOWN)
// A whole call across processes under the caller's floating-point settings: each answer
// is the number the host printed, nothing traps, and the caller gets its settings and
// its flags back as they were.
TEST_F(GetMassPropTest, AnswersAndSettingsSurviveTheCallersFloatingPoint) {
  struct Printed {
    const char* text;
    double value;
  };
  std::vector<Printed> printed;
  for (const RoundedTwice& r : kRoundedTwice) printed.push_back({r.text, r.value});
  for (const FloatingPointEdge& e : kFloatingPointEdges)
    printed.push_back({e.text, e.value});
  for (const Printed& p : printed) {
    SCOPED_TRACE(p.text);
    ASSERT_TRUE(host_.SetHistory(std::string("Command: AREA\r\nArea = ") + p.text +
                                 " (printed)\r\nCommand: "));
    for (const CallerSettings& settings : kCallerSettings) {
      // Gathered under the caller's settings, reported after them.
      double answer = 0.0;
      FloatingPointState before = {}, after = {};
      {
        CallerFloatingPoint caller(settings);
        before = CurrentFloatingPointState();
        answer = library_(host_.frame(), 1);
        after = CurrentFloatingPointState();
      }
      EXPECT_EQ(Bits(answer), Bits(p.value)) << settings.name << ": answered " << answer;
      EXPECT_TRUE(after == before)
          << settings.name << ": " << std::hex << "control " << before.control << " -> "
          << after.control << ", flags " << before.flags << " -> " << after.flags;
    }
  }
}
#endif

// Eight threads call while the history changes under them: every answer is one that some
// history held, and the answers follow the changes (each kind answers from more than one
// of the histories), as calls that keep nothing from one to the next must.
TEST_F(GetMassPropTest, EightThreadsWhileTheHistoryChanges) {
  // Histories of equal length: a read whose two messages straddle a change still gets the
  // later history whole but for its last byte, which holds no number.
  const std::vector<MassProps> histories = {
      {1.25, 2.25, 3.25}, {4.5, 5.5, 6.5}, {7.75, 8.75, 9.75}, {6.125, 4.125, 2.125}};
  std::set<double> held[5];
  for (const MassProps& p : histories) {
    held[1].insert(p.area);
    held[2].insert(p.centroidX);
    held[4].insert(p.volume);
  }
  ASSERT_TRUE(host_.SetHistory(ResultLines(histories[0], "h")));

  std::atomic<bool> done{false};
  std::atomic<int> calls{0};
  std::vector<std::vector<std::pair<unsigned int, double>>> answers(8);
  std::vector<std::thread> threads;
  const HWND frame = host_.frame();
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      const unsigned int kinds[] = {1, 2, 4};
      for (int i = 0; i < 40 || !done; ++i) {
        const unsigned int kind = kinds[(t + i) % 3];
        answers[static_cast<size_t>(t)].push_back({kind, library_(frame, kind)});
        calls.fetch_add(1);
        if (i > 2000) break;
      }
    });
  }
  for (int round = 0; round < 60; ++round) {
    ASSERT_TRUE(
        host_.SetHistory(ResultLines(histories[static_cast<size_t>(round) % 4], "h")));
    Sleep(5);
  }
  const int callsWhileChanging = calls.load();
  done = true;
  for (std::thread& t : threads) t.join();
  std::printf("[          ] %d calls while the history changed 60 times, %d in all\n",
              callsWhileChanging, calls.load());
  std::set<double> seen[5];
  for (int t = 0; t < 8; ++t) {
    for (const auto& [kind, answer] : answers[static_cast<size_t>(t)]) {
      seen[kind].insert(answer);
      if (held[kind].count(answer) == 0) {
        ADD_FAILURE() << "thread " << t << ", kind " << kind << ": " << answer
                      << " is no value the history held";
      }
    }
  }
  for (const unsigned int kind : {1u, 2u, 4u}) {
    EXPECT_GE(seen[kind].size(), 2u) << "kind " << kind << " answered from one history";
  }
}

}  // namespace
