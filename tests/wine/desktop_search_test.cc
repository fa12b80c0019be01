// Calls whose search reaches the top-level windows of the whole desktop: the floating
// layout, a null parent, no host or a host that has gone. A null parent takes any
// program's floating bar, so ctest keeps other floating hosts away (RESOURCE_LOCK
// wine_desktop).

#include <richedit.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "common/sample_host_process.h"
#include "host/call_budget.h"
#include "host/window_names.h"
#include "testing/windows/mass_prop_library.h"
#include "testing/windows/result_lines.h"

namespace {

constexpr MassProps kFloating = {21.5, -3.75, 640.25};
constexpr MassProps kDocked = {5.5, 1.25, 12.0};
const char kDecoyHistory[] =
    "Area = 99.5\r\nArea Centroid = 98.5,0\r\nVolume = 97.5 (decoy)\r\n";

// Windows of another program, made in this test's own process: top-level windows that a
// search which leaves the host's tree would read.
class Decoys {
 public:
  Decoys() {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.lpszClassName = HOST_PANE_CLASS;
    // An earlier test may have registered the class already.
    RegisterClassA(&wc);
    // Registers the global "RichEdit20W" class.
    LoadLibraryA("riched20.dll");
    // A top-level window of the command pane's class titled "Command", outside any bar,
    // holding a history control.
    pane_ = CreateWindowExA(0, HOST_PANE_CLASS, HOST_COMMAND_TITLE, WS_OVERLAPPEDWINDOW, 0,
                            0, 300, 200, nullptr, nullptr, instance, nullptr);
    paneHistory_ = CreateHistory(pane_, WS_CHILD);
    // A top-level rich edit control of any title.
    topLevelHistory_ = CreateHistory(nullptr, WS_OVERLAPPEDWINDOW);
  }
  ~Decoys() {
    if (topLevelHistory_) DestroyWindow(topLevelHistory_);
    if (pane_) DestroyWindow(pane_);
  }
  bool created() const { return pane_ && paneHistory_ && topLevelHistory_; }

 private:
  static HWND CreateHistory(HWND parent, DWORD style) {
    HWND hwnd = CreateWindowExA(0, HOST_HISTORY_CLASS, "", style | ES_MULTILINE, 0, 0, 300,
                                200, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (hwnd) SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kDecoyHistory));
    return hwnd;
  }
  HWND pane_ = nullptr;
  HWND paneHistory_ = nullptr;
  HWND topLevelHistory_ = nullptr;
};

class DesktopSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(library_.loaded()); }

  // A floating host whose history answers kFloating, behind |emptyWindows| top-level
  // "Command" windows of its own that hold nothing.
  static SampleHostOptions FloatingHost(int emptyWindows = 0) {
    SampleHostOptions options;
    options.floating = true;
    options.emptyCommandWindows = emptyWindows;
    options.history = ResultLines(kFloating, "floating");
    return options;
  }

  // Kinds 1, 2, 4 answer |props|; the fixed kinds answer also without a host.
  // A wrong answer says why the call gave it: the last error it left, and its time.
  void ExpectAnswers(HWND hwndParent, const MassProps& props, const char* what) {
    const struct {
      unsigned int kind;
      double expected;
    } kinds[] = {
        {1, props.area}, {2, props.centroidX}, {4, props.volume}, {3, 3.0}, {0, 0.0}};
    for (const auto& k : kinds) {
      const DWORD start = GetTickCount();
      const double answer = library_(hwndParent, k.kind);
      const DWORD lastError = GetLastError();
      EXPECT_EQ(answer, k.expected)
          << what << ", kind " << k.kind << ": last error " << lastError << " after "
          << GetTickCount() - start << " ms";
    }
  }

  MassPropLibrary library_;
};

TEST_F(DesktopSearchTest, FloatingBarIsFoundUnderTheTopLevelCommandWindow) {
  SampleHostProcess floating;
  ASSERT_TRUE(floating.Start(FloatingHost())) << floating.error();
  // The frame holds no bar: the primary chain ends in null and the fallback chain runs.
  ExpectAnswers(floating.frame(), kFloating, "frame of a floating host");
  ExpectAnswers(nullptr, kFloating, "null parent");

  // A docked host's bar under the window passed comes first.
  SampleHostProcess docked;
  SampleHostOptions options;
  options.history = ResultLines(kDocked, "docked");
  ASSERT_TRUE(docked.Start(options)) << docked.error();
  ExpectAnswers(docked.frame(), kDocked, "frame of a docked host");
  ExpectAnswers(floating.frame(), kFloating,
                "frame of a floating host, docked one running");
}

TEST_F(DesktopSearchTest, NullParentDoesNotFindADockedBar) {
  SampleHostProcess docked;
  SampleHostOptions options;
  options.history = ResultLines(kDocked, "docked");
  ASSERT_TRUE(docked.Start(options)) << docked.error();
  // A docked bar is no top-level window, and there is no top-level "Command" window.
  ExpectAnswers(nullptr, MassProps{0.0, 0.0, 0.0}, "null parent");
}

TEST_F(DesktopSearchTest, NoHostAnswersNothingFromOtherProgramsWindows) {
  Decoys decoys;
  ASSERT_TRUE(decoys.created());
  // A window of this program that is no host, and a handle that names no window.
  HWND plain = CreateWindowExA(0, "STATIC", "not a host", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                               100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(plain, nullptr);
  HWND gone = CreateWindowExA(0, "STATIC", "gone", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);

  const MassProps none = {0.0, 0.0, 0.0};
  ExpectAnswers(nullptr, none, "null parent");
  ExpectAnswers(plain, none, "a window that is no host");
  ExpectAnswers(gone, none, "a destroyed window");
  EXPECT_EQ(library_(nullptr, 5), 5.0);
  EXPECT_EQ(library_(gone, 6), 6.0);
  DestroyWindow(plain);
}

TEST_F(DesktopSearchTest, HostThatExitsBetweenTwoCalls) {
  SampleHostProcess docked;
  SampleHostOptions options;
  options.history = ResultLines(kDocked, "docked");
  ASSERT_TRUE(docked.Start(options)) << docked.error();
  const HWND frame = docked.frame();
  ExpectAnswers(frame, kDocked, "a running host");
  ASSERT_TRUE(docked.Stop());
  // The handle now names no window: no history, and the fixed kinds still answer.
  ExpectAnswers(frame, MassProps{0.0, 0.0, 0.0}, "a host that has exited");
  EXPECT_EQ(library_(frame, 6), 6.0);
}

// Hosts in processes of their own: A's bar is not titled "Command", so A has no command
// bar; B's and C's float. A window of a host reads that host's floating bar or none; only
// null takes the first floating bar of any host.
TEST_F(DesktopSearchTest, FloatingBarOfAnotherHostDoesNotAnswer) {
  const MassProps kA = {1.5, 2.5, 3.5};
  const MassProps kB = {11.5, 12.5, 13.5};
  const MassProps kC = {21.5, 22.5, 23.5};
  SampleHostProcess a;
  SampleHostOptions options;
  options.barTitle = "Properties";
  options.history = ResultLines(kA, "A");
  ASSERT_TRUE(a.Start(options)) << a.error();
  SampleHostProcess b;
  options = SampleHostOptions();
  options.floating = true;
  options.history = ResultLines(kB, "B");
  ASSERT_TRUE(b.Start(options)) << b.error();
  SampleHostProcess c;
  options.history = ResultLines(kC, "C");
  ASSERT_TRUE(c.Start(options)) << c.error();

  HWND gone = CreateWindowExA(0, "STATIC", "gone", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);
  const HWND madeUp = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x12345678));
  ASSERT_FALSE(IsWindow(madeUp));

  const MassProps none = {0.0, 0.0, 0.0};
  ExpectAnswers(a.frame(), none, "A's frame");
  ExpectAnswers(a.history(), none, "A's history control, below its other bar");
  ExpectAnswers(b.frame(), kB, "B's frame");
  ExpectAnswers(c.frame(), kC, "C's frame");
  ExpectAnswers(b.history(), kB, "B's history control");
  ExpectAnswers(c.outer(), kC, "C's top-level Command window");
  ExpectAnswers(gone, none, "a destroyed window");
  ExpectAnswers(madeUp, none, "a handle that never named a window");
  EXPECT_EQ(library_(madeUp, 5), 5.0);

  // Null: the first top-level Command window, whichever host that is.
  DWORD first = 0;
  GetWindowThreadProcessId(FindWindowA(HOST_OUTER_CLASS, HOST_COMMAND_TITLE), &first);
  ASSERT_TRUE(first == b.processId() || first == c.processId());
  ExpectAnswers(nullptr, first == b.processId() ? kB : kC, "null parent");
}

TEST_F(DesktopSearchTest, FloatingHostIsFoundDespiteDecoys) {
  Decoys decoys;
  ASSERT_TRUE(decoys.created());
  SampleHostProcess floating;
  ASSERT_TRUE(floating.Start(FloatingHost())) << floating.error();
  ExpectAnswers(nullptr, kFloating, "null parent");
  ExpectAnswers(floating.frame(), kFloating, "frame of a floating host");
}

// A host with top-level "Command" windows that hold nothing, ahead of its floating bar's
// window: the search walks on to the one that holds the bar.
TEST_F(DesktopSearchTest, EmptyCommandWindowsOfTheHostDoNotHideItsFloatingBar) {
  SampleHostProcess floating;
  ASSERT_TRUE(floating.Start(FloatingHost(3))) << floating.error();
  ASSERT_EQ(FindWindowExA(FindWindowA(HOST_OUTER_CLASS, HOST_COMMAND_TITLE), nullptr,
                          HOST_BAR_CLASS, nullptr),
            nullptr)
      << "the empty windows do not come first";
  ExpectAnswers(floating.frame(), kFloating, "frame of a floating host");
  ExpectAnswers(nullptr, kFloating, "null parent");
}

// A thousand top-level "Command" windows that hold nothing: the walk over them spends
// from the call's budget and ends within it. (Under Wine making the windows takes time
// that grows with the square of their number, some 6 s for 1,000, so the walk that
// outlasts the budget, at about 10,000, is left to the stand-in's tests.)
TEST_F(DesktopSearchTest, WalkOverManyCommandWindowsEndsWithinTheBudget) {
  SampleHostProcess crowded;
  SampleHostOptions options;
  options.barTitle = "Properties";  // no command bar: every call walks the windows
  options.emptyCommandWindows = 1000;
  ASSERT_TRUE(crowded.Start(options)) << crowded.error();
  for (const unsigned int kind : {1u, 3u}) {
    const DWORD start = GetTickCount();
    const double answer = library_(crowded.frame(), kind);
    const DWORD ms = GetTickCount() - start;
    std::printf(
        "[          ] 1,000 empty Command windows: kind %u answered %g after %lu ms\n",
        kind, answer, static_cast<unsigned long>(ms));
    EXPECT_EQ(answer, kind == 3 ? 3.0 : 0.0);
    EXPECT_LE(ms, 6000u);
  }
}

// The same walk outlasts a budget of 10 ms, in a build of the DLL that has that budget:
// the call ends soon after the budget, long before the DLL itself, timed in the same run,
// has walked past the thousand empty windows to the floating bar behind them and read it
// (some 200 to 400 ms here). The read, left with nothing, reads nothing: a walk that did
// not spend from the budget would answer as this one does, only late.
TEST_F(DesktopSearchTest, WalkThatOutlastsTheBudgetEndsWithIt) {
  SampleHostProcess crowded;
  ASSERT_TRUE(crowded.Start(FloatingHost(1000))) << crowded.error();
  const HMODULE shortBudget = LoadLibraryA(MASSPROP_SHORT_BUDGET_DLL);
  ASSERT_NE(shortBudget, nullptr) << MASSPROP_SHORT_BUDGET_DLL << ": " << GetLastError();
  const auto getMassProp = reinterpret_cast<PFN_GETMASSPROP>(
      reinterpret_cast<void*>(GetProcAddress(shortBudget, "GetMassProp")));
  ASSERT_NE(getMassProp, nullptr);

  for (const unsigned int kind : {1u, 4u}) {
    DWORD start = GetTickCount();
    EXPECT_EQ(library_(crowded.frame(), kind),
              kind == 1 ? kFloating.area : kFloating.volume);
    const DWORD walkMs = GetTickCount() - start;
    start = GetTickCount();
    const double answer = getMassProp(crowded.frame(), kind);
    const DWORD ms = GetTickCount() - start;
    std::printf(
        "[          ] kind %u: the DLL's walk to the bar and read %lu ms; with a "
        "budget of 10 ms: answered %g after %lu ms\n",
        kind, static_cast<unsigned long>(walkMs), answer, static_cast<unsigned long>(ms));
    EXPECT_EQ(answer, 0.0) << "kind " << kind;
    EXPECT_LT(ms, walkMs / 2) << "kind " << kind;
  }
  FreeLibrary(shortBudget);
}

// The walk over a thousand empty "Command" windows to the floating bar spends from the
// call's budget, and the read gets only what the walk left: a call while the host is held
// back ends with the budget, sooner after it than half the quickest walk takes (timed in
// the same run by calls while the host answers, three before and one after, since the
// walk's time varies with the machine's load). A read with a budget of its own would end
// a whole walk later.
TEST_F(DesktopSearchTest, TheReadHasOnlyWhatTheWalkLeft) {
  SampleHostProcess crowded;
  ASSERT_TRUE(crowded.Start(FloatingHost(1000))) << crowded.error();
  const auto timedWalk = [&] {
    const DWORD start = GetTickCount();
    EXPECT_EQ(library_(crowded.frame(), 1), kFloating.area);
    return GetTickCount() - start;
  };
  DWORD walks[4] = {timedWalk(), timedWalk(), timedWalk(), 0};
  // Held back past the call's end, however the walk goes, and not much longer.
  const DWORD stall = HISTORY_CALL_BUDGET_MS + 3 * std::max({walks[0], walks[1], walks[2]});
  ASSERT_TRUE(crowded.Stall(stall));
  const DWORD stalledAt = GetTickCount();
  const double answer = library_(crowded.frame(), 1);
  const DWORD ms = GetTickCount() - stalledAt;
  while (GetTickCount() - stalledAt < stall) Sleep(20);
  walks[3] = timedWalk();
  const DWORD quickest = *std::min_element(std::begin(walks), std::end(walks));
  std::printf(
      "[          ] the walk to the bar and read: %lu, %lu, %lu and %lu ms; with "
      "the host held back: answered %g after %lu ms\n",
      static_cast<unsigned long>(walks[0]), static_cast<unsigned long>(walks[1]),
      static_cast<unsigned long>(walks[2]), static_cast<unsigned long>(walks[3]), answer,
      static_cast<unsigned long>(ms));
  EXPECT_EQ(answer, 0.0);
  EXPECT_LT(ms, HISTORY_CALL_BUDGET_MS + quickest / 2);
}

}  // namespace
