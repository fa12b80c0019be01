// Calls that must end in time, and long histories whose lines the rich edit cannot hand
// over whole, under Wine against the sample host in its own process.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "common/sample_host_process.h"
#include "host/call_budget.h"
#include "testing/windows/mass_prop_library.h"
#include "testing/windows/result_lines.h"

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

  // Milliseconds that GetMassProp(hwndParent, kind) took, its answer in |*answer|; the
  // sample host's frame by default.
  DWORD Timed(unsigned int kind, double* answer, HWND hwndParent = nullptr) {
    const DWORD start = GetTickCount();
    *answer = library_(hwndParent != nullptr ? hwndParent : host_.frame(), kind);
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

// A worksheet's cells call one after the other, each kind a call, the fixed kinds too.
// Against a host that answers, or a window that names no host, each call takes
// milliseconds. Against a hung host the first call waits out the bound of about 5 s and
// each further one about 1 s, since the window system counts the host hung by then: a
// sheet of N cells costs about 5 + (N - 1) s a recalculation, as the README says.
TEST_F(BoundedReadTest, SheetOfCellsAgainstAHungHost) {
  const unsigned int cells[] = {1, 2, 4, 3, 5, 6, 1, 4};
  ASSERT_TRUE(host_.SetHistory(ResultLines(kNewest, "newest")));
  HWND gone = CreateWindowExA(0, "STATIC", "gone", 0, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);
  // The slowest call of a sheet of |cells| against |window|, each call's time in |*ms|.
  auto sheet = [&](HWND window, std::vector<DWORD>* ms) {
    DWORD slowest = 0;
    for (const unsigned int kind : cells) {
      double answer = 0.0;
      ms->push_back(Timed(kind, &answer, window));
      slowest = std::max(slowest, ms->back());
    }
    return slowest;
  };
  std::vector<DWORD> healthy, none, hung;
  const DWORD healthySlowest = sheet(host_.frame(), &healthy);
  const DWORD noneSlowest = sheet(gone, &none);
  // The README's advice: a caller that asks IsHungAppWindow first gives up at once on a
  // host that has not read its messages for 5 s, and asks one that answers.
  EXPECT_FALSE(IsHungAppWindow(host_.frame()));
  constexpr DWORD kStallMs = 16000;
  ASSERT_TRUE(host_.Stall(kStallMs));
  Sleep(100);  // the host is asleep now
  const DWORD stalledAt = GetTickCount();
  sheet(host_.frame(), &hung);
  EXPECT_TRUE(IsHungAppWindow(host_.frame()));
  std::string further;
  for (std::size_t i = 1; i < hung.size(); ++i) further += " " + std::to_string(hung[i]);
  std::printf(
      "[          ] a sheet of %u cells: a host that answers %lu ms at most a cell, "
      "no host %lu ms; a hung host %lu ms, then%s ms\n",
      static_cast<unsigned>(hung.size()), static_cast<unsigned long>(healthySlowest),
      static_cast<unsigned long>(noneSlowest), static_cast<unsigned long>(hung[0]),
      further.c_str());
  EXPECT_LE(healthySlowest, 1000u);
  EXPECT_LE(noneSlowest, 1000u);
  EXPECT_GE(hung[0], 4500u);
  EXPECT_LE(hung[0], 6500u);
  for (std::size_t i = 1; i < hung.size(); ++i) {
    EXPECT_GE(hung[i], 900u) << "cell " << i + 1;
    EXPECT_LE(hung[i], 2500u) << "cell " << i + 1;
  }
  // The host runs again before it is stopped.
  const DWORD elapsed = GetTickCount() - stalledAt;
  if (elapsed < kStallMs + 500) Sleep(kStallMs + 500 - elapsed);
}

// A host that the window system counts as hung (it has fetched no message for 5 s) is
// refused at once and asked once more without the hung test, for a second at most: a
// call costs that second, well within half the budget, where a retry bounded by the
// budget alone would cost the whole of it. Once the host runs again it answers.
TEST_F(BoundedReadTest, HungHostCostsACallTheRetryNotTheBudget) {
  ASSERT_TRUE(host_.SetHistory(ResultLines(kOlder, "older") + Quiet(1000) +
                               ResultLines(kNewest, "newest")));
  // Held for three budgets: hung after 5 s, and still so at the last call.
  const DWORD stall = 3 * HISTORY_CALL_BUDGET_MS;
  ASSERT_TRUE(host_.Stall(stall));
  const DWORD stalledAt = GetTickCount();
  while (!IsHungAppWindow(host_.frame()) && GetTickCount() - stalledAt < stall / 2)
    Sleep(50);
  ASSERT_TRUE(IsHungAppWindow(host_.frame())) << "not counted as hung";
  for (const unsigned int kind : {1u, 3u}) {
    double answer = -1.0;
    const DWORD ms = Timed(kind, &answer);
    std::printf("[          ] hung host: kind %u answered %g after %lu ms\n", kind, answer,
                static_cast<unsigned long>(ms));
    EXPECT_EQ(answer, kind == 3 ? 3.0 : 0.0) << "kind " << kind;
    EXPECT_LT(ms, HISTORY_CALL_BUDGET_MS / 2) << "kind " << kind;
  }
  ASSERT_LT(GetTickCount() - stalledAt, stall) << "the host ran again before the calls";
  while (GetTickCount() - stalledAt < stall) Sleep(50);
  double answer = 0.0;
  Timed(1, &answer);
  EXPECT_EQ(answer, kNewest.area);
}

// The 8-bit WM_GETTEXT (the form the text comes in) gives up at its timeout too; the
// 8-bit WM_GETTEXTLENGTH would not. A send that waited for the host would take the
// stall's whole length: the limit lies a timeout short of that, which leaves a loaded
// machine a second of slack.
TEST_F(BoundedReadTest, EightBitTextMessageHonoursItsTimeout) {
  constexpr DWORD kTimeoutMs = 1000;
  constexpr DWORD kStallMs = 4 * kTimeoutMs;
  ASSERT_TRUE(host_.SetHistory(ResultLines(kNewest, "newest")));
  ASSERT_TRUE(host_.Stall(kStallMs));  // returns once the host sleeps
  char text[256] = {};
  DWORD_PTR copied = 0;
  const DWORD start = GetTickCount();
  const LRESULT sent = SendMessageTimeoutA(host_.history(), WM_GETTEXT, sizeof text,
                                           reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                                           kTimeoutMs, &copied);
  const DWORD ms = GetTickCount() - start;
  EXPECT_EQ(sent, 0);
  EXPECT_GE(ms, kTimeoutMs - 100);
  EXPECT_LE(ms, kStallMs - kTimeoutMs);
  Sleep(kStallMs);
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

// Set when the caller's slow window may answer.
HANDLE g_release = CreateEventA(nullptr, TRUE, FALSE, nullptr);

// A window of the caller's whose handler waits up to 6 s for g_release.
LRESULT CALLBACK SlowCallerWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_APP) return WaitForSingleObject(g_release, 6000) == WAIT_OBJECT_0;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A message that another thread sends to one of the caller's own windows while a call
// waits for the host waits until the call has returned: its handler, however slow, spends
// none of the call's time, and the host's answer is kept.
TEST_F(BoundedReadTest, CallersOwnSlowHandlerDoesNotEatTheHostsAnswer) {
  ASSERT_TRUE(host_.SetHistory(ResultLines(kNewest, "newest")));
  ResetEvent(g_release);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = SlowCallerWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "MassPropSlowCallerWindow";
  RegisterClassA(&wc);
  const HWND own = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                   nullptr, wc.hInstance, nullptr);
  ASSERT_NE(own, nullptr);

  ASSERT_TRUE(host_.Stall(600));  // the call waits for the host about half a second
  Sleep(50);
  std::atomic<bool> delivered{false};
  std::thread sender([&] {
    Sleep(150);  // while the call waits
    SendMessageA(own, WM_APP, 0, 0);
    delivered = true;
  });
  double answer = 0.0;
  const DWORD ms = Timed(1, &answer);
  SetEvent(g_release);
  while (!delivered) {  // the sent message is handled here, after the call
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    Sleep(1);
  }
  sender.join();
  DestroyWindow(own);
  std::printf("[          ] caller's handler waiting 6 s: answered %g after %lu ms\n",
              answer, static_cast<unsigned long>(ms));
  EXPECT_EQ(answer, kNewest.area);
  // A handler run inside the wait would hold the call until it gave up, 6 s on: longer
  // than the call's bound, which the stall of 0.6 s leaves room for on a loaded machine.
  EXPECT_LT(ms, HISTORY_CALL_BUDGET_MS);
}

}  // namespace
