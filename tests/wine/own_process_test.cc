// Controls of other threads of the caller's own process, under Wine: hosts on threads of
// the test's process. Such a control is handed the call's own pointer, so its text is
// copied into a block of the call's, and once it has answered its length the call waits
// for its text as SendMessage does: nothing is left to a control, and nothing is kept
// between calls.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/windows_support.h"
#include "host/call_budget.h"
#include "testing/windows/mass_prop_library.h"
#include "testing/windows/own_process_host.h"
#include "testing/windows/process_heap.h"
#include "testing/windows/result_lines.h"

namespace {

constexpr MassProps kOlder = {33.5, 3.75, 303.5};
constexpr unsigned char kPaint = 0xA5;

// The newest result of host |i|: each host answers a number of its own.
MassProps PropsOf(int i) { return {10.25 + i, -1.5 - i, 96.125 + i}; }

// A history of about |filler| characters whose newest result is |newest|.
std::string HistoryOf(const MassProps& newest, std::size_t filler) {
  return ResultLines(kOlder, "older") + FillerLines(filler) + ResultLines(newest, "newest");
}

// The block a whole copy of |history| takes: its size, a zero byte, and room to grow.
SIZE_T CopyBytes(const std::string& history) {
  const SIZE_T text = history.size() + 1;
  return text + std::max<SIZE_T>(4096, text / 8);
}

// Milliseconds |call| took.
template <typename Call>
DWORD Timed(Call call) {
  const DWORD start = GetTickCount();
  call();
  return GetTickCount() - start;
}

// A message-only window on the calling thread whose WM_APP runs |onApp|.
class AppWindow {
 public:
  explicit AppWindow(void (*onApp)()) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MassPropAppWindow";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            wc.hInstance, nullptr);
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(onApp));
  }
  ~AppWindow() { DestroyWindow(hwnd_); }
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;
  HWND hwnd() const { return hwnd_; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_APP) return DefWindowProcA(hwnd, msg, wParam, lParam);
    const auto onApp = reinterpret_cast<void (*)()>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (onApp != nullptr) onApp();
    return 0;
  }
  HWND hwnd_ = nullptr;
};

class OwnProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(library_.loaded()); }

  // |count| hosts, host i answering PropsOf(i) from a history of about |filler|
  // characters.
  void StartHosts(int count, std::size_t filler) {
    for (int i = 0; i < count; ++i) {
      hosts_.push_back(std::make_unique<OwnProcessHost>(HistoryOf(PropsOf(i), filler)));
      ASSERT_NE(hosts_.back()->frame(), nullptr) << "host " << i;
    }
  }
  double Area(int host) const { return library_(hosts_[host]->frame(), 1); }

  MassPropLibrary library_;
  std::vector<std::unique_ptr<OwnProcessHost>> hosts_;
};

// A thread that stops handling messages does not answer its length: the call gives up
// within its budget, as with a host in another process, and the first call after the
// thread runs again answers.
TEST_F(OwnProcessTest, StalledThreadIsBoundedByTheBudget) {
  StartHosts(1, 1000);
  EXPECT_EQ(Area(0), PropsOf(0).area);
  ASSERT_TRUE(hosts_[0]->Stall(7000));
  Sleep(100);
  const DWORD stalledAt = GetTickCount();
  double answer = -1.0;
  const DWORD ms = Timed([&] { answer = Area(0); });
  std::printf("[          ] %s: own thread stalled for 7 s: answered %g after %lu ms\n",
              MASSPROP_DLL_NAME, answer, static_cast<unsigned long>(ms));
  EXPECT_EQ(answer, 0.0);
  EXPECT_LE(ms, 6000u);
  const DWORD elapsed = GetTickCount() - stalledAt;
  if (elapsed < 7500) Sleep(7500 - elapsed);
  EXPECT_EQ(Area(0), PropsOf(0).area);
  EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
}

// Healthy controls answer their numbers however many there are and however many callers
// ask at once: 12 hosts, 24 threads (two a host), 3 s.
TEST_F(OwnProcessTest, TwelveHostsAskedByTwentyFourThreadsAtOnceAnswerRight) {
  for (const std::size_t filler : {200000u, 1000u}) {
    SCOPED_TRACE(filler);
    hosts_.clear();
    StartHosts(12, filler);
    std::atomic<int> calls{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> callers;
    const DWORD start = GetTickCount();
    for (int t = 0; t < 24; ++t) {
      callers.emplace_back([&, t] {
        const int host = t / 2;
        while (GetTickCount() - start < 3000) {
          if (Area(host) != PropsOf(host).area) ++wrong;
          ++calls;
        }
      });
    }
    for (std::thread& caller : callers) caller.join();
    std::printf(
        "[          ] %s: 12 hosts, 24 threads, history of %u characters: %d "
        "calls, %d wrong\n",
        MASSPROP_DLL_NAME, static_cast<unsigned>(filler + 200), calls.load(), wrong.load());
    std::fflush(stdout);
    EXPECT_GT(calls.load(), 24);
    EXPECT_EQ(wrong.load(), 0);
  }
}

// Eight hosts each hold one text back for 6 s, past the budget: each of their calls waits
// for it and answers, and a ninth host that never lagged answers at once meanwhile and
// after, whatever the eight did.
TEST_F(OwnProcessTest, EightLaggingHostsHoldOnlyTheirOwnCallsAndANinthAnswers) {
  constexpr DWORD kHoldMs = 6000;
  StartHosts(9, 200000);
  for (int i = 0; i < 8; ++i) hosts_[i]->HoldNextText(kHoldMs);
  std::vector<double> answers(8, -1.0);
  std::vector<DWORD> ms(8, 0);
  std::vector<std::thread> lagging;
  for (int i = 0; i < 8; ++i) {
    lagging.emplace_back([&, i] { ms[i] = Timed([&] { answers[i] = Area(i); }); });
  }
  Sleep(500);
  DWORD slowestNinth = 0;
  for (int call = 0; call < 3; ++call) {
    double answer = -1.0;
    slowestNinth = std::max(slowestNinth, Timed([&] { answer = Area(8); }));
    EXPECT_EQ(answer, PropsOf(8).area) << "while the eight lag, call " << call;
  }
  for (std::thread& thread : lagging) thread.join();
  for (int call = 0; call < 3; ++call) {
    EXPECT_EQ(Area(8), PropsOf(8).area) << "after the eight caught up, call " << call;
  }
  std::printf(
      "[          ] %s: eight hosts holding their text %lu ms: their calls took "
      "%lu to %lu ms; the ninth answered within %lu ms meanwhile\n",
      MASSPROP_DLL_NAME, static_cast<unsigned long>(kHoldMs),
      static_cast<unsigned long>(*std::min_element(ms.begin(), ms.end())),
      static_cast<unsigned long>(*std::max_element(ms.begin(), ms.end())),
      static_cast<unsigned long>(slowestNinth));
  std::fflush(stdout);
  EXPECT_LE(slowestNinth, 2000u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(answers[i], PropsOf(i).area) << "host " << i;
    EXPECT_GE(ms[i], kHoldMs - 100) << "host " << i;
  }
  EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
}

// Set while the slow thread's handler may return.
HANDLE g_slowDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);

// A text handler that first sends to a thread taking 6 s (a subclass or a hook reporting
// elsewhere) handles later sent messages inside that wait: a second call is answered
// from inside the first one's text message. Neither call's block is freed while the
// control may write into it: the heap validates, and a block of the copy's size that is
// allocated once the first call has returned stays as it was after its text message.
TEST_F(OwnProcessTest, TextHandlerThatSendsToASlowThreadWritesIntoNoFreedMemory) {
  StartHosts(1, 300000);
  const std::string history = HistoryOf(PropsOf(0), 300000);
  ResetEvent(g_slowDone);
  HWND slowWindow = nullptr;
  HANDLE slowReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread slow([&] {
    const AppWindow window([] {
      Sleep(6000);
      SetEvent(g_slowDone);
    });
    slowWindow = window.hwnd();
    SetEvent(slowReady);
    MSG msg;
    while (WaitForSingleObject(g_slowDone, 0) != WAIT_OBJECT_0) {
      if (MsgWaitForMultipleObjects(1, &g_slowDone, FALSE, INFINITE, QS_ALLINPUT) ==
          WAIT_OBJECT_0 + 1) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      }
    }
  });
  WaitForSingleObject(slowReady, 10000);
  CloseHandle(slowReady);
  ASSERT_NE(slowWindow, nullptr);
  hosts_[0]->SendOnNextText(slowWindow);

  double first = -1.0;
  DWORD firstMs = 0;
  std::thread firstCaller([&] { firstMs = Timed([&] { first = Area(0); }); });
  Sleep(500);  // the first call's text message waits on the slow thread now
  double second = -1.0;
  const DWORD secondMs = Timed([&] { second = Area(0); });
  // Once the first call has returned, its block may have gone back: a fresh one of its
  // size takes its place, while the text message may not have ended yet.
  firstCaller.join();
  const SIZE_T size = CopyBytes(history);
  auto* fresh = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), 0, size));
  ASSERT_NE(fresh, nullptr);
  std::memset(fresh, kPaint, size);
  slow.join();
  Sleep(200);  // the text message ends after the slow thread has answered
  SIZE_T changed = 0;
  for (SIZE_T i = 0; i < size; ++i) changed += fresh[i] != kPaint ? 1 : 0;
  HeapFree(GetProcessHeap(), 0, fresh);
  const bool heapValid = HeapValidate(GetProcessHeap(), 0, nullptr) != 0;
  std::printf(
      "[          ] %s: text handler sending to a 6 s thread: the first call "
      "answered %g after %lu ms, the second %g after %lu ms; %lu bytes of a fresh "
      "block of %lu changed, heap %s\n",
      MASSPROP_DLL_NAME, first, static_cast<unsigned long>(firstMs), second,
      static_cast<unsigned long>(secondMs), static_cast<unsigned long>(changed),
      static_cast<unsigned long>(size), heapValid ? "valid" : "corrupt");
  std::fflush(stdout);
  EXPECT_EQ(first, PropsOf(0).area);
  EXPECT_EQ(second, PropsOf(0).area);
  EXPECT_LE(secondMs, 2000u);
  EXPECT_EQ(changed, 0u);
  EXPECT_TRUE(heapValid);
}

// A caller on a thread of its own whose window ends the thread when sent WM_APP, which
// the control's text handler does.
struct EndingCaller {
  const MassPropLibrary* library;
  OwnProcessHost* host;
  bool returned = false;
};

DWORD WINAPI CallThenEndInsideTheWait(void* parameter) {
  auto* caller = static_cast<EndingCaller*>(parameter);
  const AppWindow window([] { ExitThread(7); });
  caller->host->SendOnNextText(window.hwnd());
  (*caller->library)(caller->host->frame(), 1);
  caller->returned = true;
  return 0;
}

// A caller whose window procedure ends its thread (ExitThread) inside the call's wait,
// when the control's text handler sends to it: nothing stays held, so the next call, from
// another thread, answers at once. The ended call's blocks stay allocated for good (the
// copy, which the control writes into after the thread has gone, and the transcript):
// nothing could free them soundly.
TEST_F(OwnProcessTest, CallerThreadThatEndsInsideTheWaitLeavesNothingHeld) {
  StartHosts(1, 200000);
  const std::string history = HistoryOf(PropsOf(0), 200000);
  EXPECT_EQ(Area(0), PropsOf(0).area);
  const HeapUse before = MeasureProcessHeap(CopyBytes(history));
  EndingCaller caller{&library_, hosts_[0].get()};
  const HANDLE thread =
      CreateThread(nullptr, 0, CallThenEndInsideTheWait, &caller, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 15000), WAIT_OBJECT_0);
  DWORD exitCode = 0;
  GetExitCodeThread(thread, &exitCode);
  CloseHandle(thread);
  EXPECT_FALSE(caller.returned);
  EXPECT_EQ(exitCode, 7u) << "the thread did not end inside the wait";
  double answer = -1.0;
  const DWORD ms = Timed([&] { answer = Area(0); });
  Sleep(200);
  const HeapUse after = MeasureProcessHeap(CopyBytes(history));
  std::printf(
      "[          ] %s: a caller thread ended inside the wait: the next call "
      "answered %g after %lu ms; the heap %ld bytes above, %d copy blocks of %lu "
      "bytes more\n",
      MASSPROP_DLL_NAME, answer, static_cast<unsigned long>(ms),
      static_cast<long>(after.busy) - static_cast<long>(before.busy),
      after.ofSize - before.ofSize, static_cast<unsigned long>(CopyBytes(history)));
  std::fflush(stdout);
  EXPECT_EQ(answer, PropsOf(0).area);
  EXPECT_LE(ms, 2000u);
  EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
}

// Several callers poll a control whose thread holds a text message back past the budget:
// the call it holds waits and answers, the others' lengths go unanswered within the
// budget meanwhile (its thread sleeps) or wait behind it, every answer is the host's or
// 0.0, no more whole copies are alive at once than calls are under way, and once it has
// caught up none is and the heap holds what it held before.
TEST_F(OwnProcessTest, PolledLaggingControlLeavesNoCopyBehind) {
  StartHosts(1, 300000);
  const std::string history = HistoryOf(PropsOf(0), 300000);
  const SIZE_T copy = CopyBytes(history);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Area(0), PropsOf(0).area);
  const HeapUse before = MeasureProcessHeap(copy);
  constexpr int kCallers = 4;
  constexpr DWORD kHoldMs = 6000;  // past the budget
  hosts_[0]->HoldNextText(kHoldMs);
  struct Poll {
    int calls = 0;
    int answered = 0;
    int wrong = 0;
    DWORD slowestMs = 0;
    int mostCopies = 0;  // alive at once, seen after a call
  };
  std::vector<Poll> polls(kCallers);
  std::vector<std::thread> callers;
  const DWORD start = GetTickCount();
  for (Poll& poll : polls) {
    callers.emplace_back([&, start] {
      while (GetTickCount() - start < 7500) {
        double answer = -1.0;
        poll.slowestMs = std::max(poll.slowestMs, Timed([&] { answer = Area(0); }));
        ++poll.calls;
        poll.answered += answer == PropsOf(0).area ? 1 : 0;
        poll.wrong += answer != PropsOf(0).area && answer != 0.0 ? 1 : 0;
        poll.mostCopies =
            std::max(poll.mostCopies, MeasureProcessHeap(copy).ofSize - before.ofSize);
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  Poll all;
  for (const Poll& poll : polls) {
    all.calls += poll.calls;
    all.answered += poll.answered;
    all.wrong += poll.wrong;
    all.slowestMs = std::max(all.slowestMs, poll.slowestMs);
    all.mostCopies = std::max(all.mostCopies, poll.mostCopies);
  }
  EXPECT_EQ(Area(0), PropsOf(0).area);
  const HeapUse after = MeasureProcessHeap(copy);
  std::printf(
      "[          ] %s: %d calls from %d threads to a control holding its text 6 s: "
      "%d answered, the slowest %lu ms, at most %d copies alive at once; "
      "the heap after catching up %ld bytes from its %lu, %d copies\n",
      MASSPROP_DLL_NAME, all.calls, kCallers, all.answered,
      static_cast<unsigned long>(all.slowestMs), all.mostCopies,
      static_cast<long>(after.busy) - static_cast<long>(before.busy),
      static_cast<unsigned long>(before.busy), after.ofSize - before.ofSize);
  std::fflush(stdout);
  EXPECT_EQ(all.wrong, 0);
  EXPECT_GT(all.answered, 0);
  // The held call waited for its text, and no call for more than a held text and what
  // one call may spend on its messages besides; the rest of that budget is the slack
  // that a loaded machine needs (the held call took up to 8.5 s at a load of 70).
  EXPECT_GE(all.slowestMs, kHoldMs - 100);
  EXPECT_LE(all.slowestMs, kHoldMs + HISTORY_CALL_BUDGET_MS);
  EXPECT_LE(all.mostCopies, kCallers);
  EXPECT_EQ(after.ofSize, before.ofSize);
  EXPECT_LE(after.busy, before.busy + 4096);
  EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
}

}  // namespace
