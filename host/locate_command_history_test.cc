#include "host/locate_command_history.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/window_names.h"
#include "testing/standin/host_tree.h"
#include "testing/standin/window_system.h"

namespace {

using hosttree::Bar;
using hosttree::History;
using hosttree::Lookup;
using hosttree::Lookups;
using hosttree::Outer;
using hosttree::OuterAfter;
using hosttree::Pane;

class LocateCommandHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::Reset(); }
};

TEST_F(LocateCommandHistoryTest, DockedBarTakesThreeLookupsBelowTheWindowPassed) {
  const hosttree::HostWindows host = hosttree::AddDockedHost("x");
  EXPECT_EQ(LocateCommandHistory(host.frame), host.history);
  EXPECT_EQ(Lookups(),
            (std::vector<Lookup>{Bar(host.frame), Pane(host.bar), History(host.pane)}));
}

TEST_F(LocateCommandHistoryTest, FloatingBarIsFoundBelowTheTopLevelCommandWindow) {
  const hosttree::HostWindows host = hosttree::AddFloatingHost("x");
  EXPECT_EQ(LocateCommandHistory(host.frame), host.history);
  // The docked chain ends at its first link: there is no bar to look into.
  EXPECT_EQ(Lookups(),
            (std::vector<Lookup>{Bar(host.frame), OuterAfter(nullptr), Bar(host.outer),
                                 Pane(host.bar), History(host.pane)}));
}

TEST_F(LocateCommandHistoryTest, DockedBarWithoutControlFallsBackAfterSevenLookups) {
  const hosttree::HostWindows floating = hosttree::AddFloatingHost("x");
  const HWND bar = standin::AddWindow(floating.frame, HOST_BAR_CLASS, HOST_COMMAND_TITLE);
  const HWND pane = standin::AddWindow(bar, HOST_PANE_CLASS, HOST_COMMAND_TITLE);
  EXPECT_EQ(LocateCommandHistory(floating.frame), floating.history);
  EXPECT_EQ(Lookups(), (std::vector<Lookup>{Bar(floating.frame), Pane(bar), History(pane),
                                            OuterAfter(nullptr), Bar(floating.outer),
                                            Pane(floating.bar), History(floating.pane)}));
}

TEST_F(LocateCommandHistoryTest, NullParentSearchesTopLevelBarsOnlyInTheFirstLookup) {
  const HWND bar = standin::AddWindow(nullptr, HOST_BAR_CLASS, HOST_COMMAND_TITLE);
  const HWND pane = standin::AddWindow(bar, HOST_PANE_CLASS, HOST_COMMAND_TITLE);
  const HWND history = standin::AddWindow(pane, HOST_HISTORY_CLASS, "");
  EXPECT_EQ(LocateCommandHistory(nullptr), history);
  EXPECT_EQ(Lookups(), (std::vector<Lookup>{Bar(nullptr), Pane(bar), History(pane)}));
}

TEST_F(LocateCommandHistoryTest, NoHostEndsBothChainsAtTheirFirstLink) {
  const HWND frame = standin::AddWindow(nullptr, "SomeFrame", "Drawing1");
  EXPECT_EQ(LocateCommandHistory(frame), nullptr);
  EXPECT_EQ(Lookups(), (std::vector<Lookup>{Bar(frame), OuterAfter(nullptr)}));
}

// Windows that match a later link's class but stand outside the host's tree: none may be
// taken, since only the caller's null asks for a search among top-level windows.
TEST_F(LocateCommandHistoryTest, DecoysOutsideTheTreeAreNotTaken) {
  struct Decoy {
    const char* name;
    void (*build)(HWND frame);
  };
  const Decoy decoys[] = {
      {"top-level rich edit of another program",
       [](HWND) { standin::AddWindow(nullptr, HOST_HISTORY_CLASS, "Notes", 300, 301); }},
      {"top-level pane-class window titled Command, outside any bar",
       [](HWND) {
         const HWND pane = standin::AddWindow(nullptr, HOST_PANE_CLASS, HOST_COMMAND_TITLE);
         standin::AddWindow(pane, HOST_HISTORY_CLASS, "");
       }},
      {"top-level bar while the caller passed a window",
       [](HWND) { hosttree::AddBarBelow(nullptr, "x"); }},
      {"rich edit directly below the window passed",
       [](HWND frame) { standin::AddWindow(frame, HOST_HISTORY_CLASS, ""); }},
      {"bar with another title",
       [](HWND frame) {
         const HWND bar = standin::AddWindow(frame, HOST_BAR_CLASS, "Properties");
         const HWND pane = standin::AddWindow(bar, HOST_PANE_CLASS, HOST_COMMAND_TITLE);
         standin::AddWindow(pane, HOST_HISTORY_CLASS, "");
       }},
      {"pane below a grandchild of the window passed",
       [](HWND frame) {
         const HWND view = standin::AddWindow(frame, "AfxView", "");
         hosttree::AddBarBelow(view, "x");
       }},
      {"outer window with another title",
       [](HWND) {
         const HWND outer = standin::AddWindow(nullptr, HOST_OUTER_CLASS, "Layers");
         hosttree::AddBarBelow(outer, "x");
       }},
      {"floating bar of another process",
       [](HWND) {
         const HWND outer =
             standin::AddWindow(nullptr, HOST_OUTER_CLASS, HOST_COMMAND_TITLE, 300, 301);
         hosttree::AddBarBelow(outer, "x", 300, 301);
       }},
      {"complete bar after a first bar without pane",
       [](HWND frame) {
         standin::AddWindow(frame, HOST_BAR_CLASS, HOST_COMMAND_TITLE);
         hosttree::AddBarBelow(frame, "x");
       }},
  };
  for (const Decoy& decoy : decoys) {
    SCOPED_TRACE(decoy.name);
    standin::Reset();
    const HWND frame = standin::AddWindow(nullptr, "AfxFrameOrView42", "Drawing1");
    decoy.build(frame);
    EXPECT_EQ(LocateCommandHistory(frame), nullptr);
  }
}

// Several hosts, each in its own process: a window of one of them reads that host's
// floating bar or none, never another's; a null parent takes the first floating bar.
TEST_F(LocateCommandHistoryTest, FloatingBarIsTakenOnlyFromTheProcessOfTheWindowPassed) {
  // A: no "Command" bar at all, docked or floating.
  const HWND frameA = standin::AddWindow(nullptr, "AfxFrameOrView42", "Drawing1", 300, 301);
  const HWND viewA = standin::AddWindow(frameA, "AfxView", "", 300, 301);
  const HWND barA = standin::AddWindow(frameA, HOST_BAR_CLASS, "Properties", 300, 301);
  hosttree::AddBarBelow(barA, "not a command bar", 300, 301);
  // B and C float, B's window first in the window system's order.
  const hosttree::HostWindows b = hosttree::AddFloatingHost("B", 400, 401);
  const hosttree::HostWindows c = hosttree::AddFloatingHost("C", 500, 501);
  const HWND viewC = standin::AddWindow(c.frame, "AfxView", "", 500, 501);
  // D: a top-level "Command" window that holds no bar.
  const HWND frameD = standin::AddWindow(nullptr, "AfxFrameOrView42", "Drawing1", 600, 601);
  standin::AddWindow(nullptr, HOST_OUTER_CLASS, HOST_COMMAND_TITLE, 600, 601);
  const HWND gone = standin::AddWindow(nullptr, "AfxFrameOrView42", "Drawing1", 700, 701);
  standin::RemoveWindow(gone);

  struct Case {
    const char* what;
    HWND hwndParent;
    HWND history;
  };
  const Case cases[] = {
      {"A's frame", frameA, nullptr},
      {"a child of A's frame", viewA, nullptr},
      {"B's frame", b.frame, b.history},
      {"C's frame, past B's window", c.frame, c.history},
      {"a child of C's frame", viewC, c.history},
      {"C's own bar", c.bar, c.history},
      {"D's frame, whose window holds no bar", frameD, nullptr},
      {"a handle that names no window", gone, nullptr},
      {"null: the first floating bar", nullptr, b.history},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(LocateCommandHistory(row.hwndParent), row.history);
  }

  standin::ClearLog();
  LocateCommandHistory(c.frame);
  EXPECT_EQ(Lookups(),
            (std::vector<Lookup>{Bar(c.frame), OuterAfter(nullptr), OuterAfter(b.outer),
                                 Bar(c.outer), Pane(c.bar), History(c.pane)}));
  standin::ClearLog();
  LocateCommandHistory(frameA);  // walks all three windows and finds none of its own
  EXPECT_EQ(Lookups().size(), 5u);
}

// A stale handle, and the special values that name no window, find nothing below them and
// follow no host. HWND_MESSAGE would make the lookups search the message-only windows, any
// program's: it is not searched at all.
TEST_F(LocateCommandHistoryTest, HandleThatNamesNoWindowHasNoHostToFollow) {
  const HWND gone = standin::AddWindow(nullptr, "AfxFrameOrView42", "Drawing1");
  standin::RemoveWindow(gone);
  hosttree::AddBarBelow(nullptr, "top-level bar: reachable only through a null parent");
  // Even a floating bar of the process that made the window is out of reach.
  hosttree::AddFloatingHost("x");
  const HWND kMessageOnly = HWND_MESSAGE;
  const HWND kBroadcast = reinterpret_cast<HWND>(static_cast<intptr_t>(0xFFFF));
  const HWND kTopmost = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
  for (const HWND hwnd : {gone, kMessageOnly, kBroadcast, kTopmost}) {
    SCOPED_TRACE(reinterpret_cast<intptr_t>(hwnd));
    standin::ClearLog();
    EXPECT_EQ(LocateCommandHistory(hwnd), nullptr);
    EXPECT_EQ(Lookups(), hwnd == kMessageOnly ? std::vector<Lookup>()
                                              : std::vector<Lookup>{Bar(hwnd)});
  }
}

// A null parent's search lists the message-only windows too under Wine: a bar or a
// "Command" window whose parent is the message-only root, of any program, ahead of a real
// host, is passed over, for null and for a window of the host's process alike.
TEST_F(LocateCommandHistoryTest, MessageOnlyWindowsAreNeverTaken) {
  struct Case {
    const char* name;
    bool outer;  // the message-only window is a "Command" window that holds a bar
  };
  for (const Case c : {Case{"a message-only bar", false},
                       Case{"a message-only \"Command\" window", true}}) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    HWND decoy = HWND_MESSAGE;
    if (c.outer) {
      decoy = standin::AddWindow(HWND_MESSAGE, HOST_OUTER_CLASS, HOST_COMMAND_TITLE);
    }
    const hosttree::HostWindows messageOnly = hosttree::AddBarBelow(decoy, "33.5");
    ASSERT_EQ(FindWindowExA(nullptr, nullptr, c.outer ? HOST_OUTER_CLASS : HOST_BAR_CLASS,
                            HOST_COMMAND_TITLE),
              c.outer ? decoy : messageOnly.bar);
    const hosttree::HostWindows floating = hosttree::AddFloatingHost("44.5");
    EXPECT_EQ(LocateCommandHistory(nullptr), floating.history);
    EXPECT_EQ(LocateCommandHistory(floating.frame), floating.history);
  }
  // With no real host, nothing.
  standin::Reset();
  hosttree::AddBarBelow(HWND_MESSAGE, "33.5");
  hosttree::AddBarBelow(
      standin::AddWindow(HWND_MESSAGE, HOST_OUTER_CLASS, HOST_COMMAND_TITLE), "33.5");
  EXPECT_EQ(LocateCommandHistory(nullptr), nullptr);
}

// A 64-bit value whose low 32 bits are zero and the upper ones not names no window, but the
// window system takes it for null: it finds nothing, not what null finds.
TEST_F(LocateCommandHistoryTest, HighHalfOnlyHandleFindsNothing) {
  if (sizeof(HWND) < 8) GTEST_SKIP() << "a 32-bit handle has no upper half";
  hosttree::AddFloatingHost("x");
  hosttree::AddBarBelow(nullptr, "top-level bar");
  for (const unsigned long long value : {0x100000000ull, 0xFFFFFFFF00000000ull}) {
    SCOPED_TRACE(value);
    standin::ClearLog();
    EXPECT_EQ(LocateCommandHistory(reinterpret_cast<HWND>(static_cast<uintptr_t>(value))),
              nullptr);
    EXPECT_TRUE(Lookups().empty());
  }
}

TEST_F(LocateCommandHistoryTest, DockedBarWinsOverAFloatingOne) {
  const hosttree::HostWindows floating = hosttree::AddFloatingHost("floating");
  const hosttree::HostWindows docked = hosttree::AddBarBelow(floating.frame, "docked");
  EXPECT_EQ(LocateCommandHistory(floating.frame), docked.history);
  EXPECT_EQ(Lookups().size(), 3u);
}

// A host may have top-level "Command" windows that hold no bar, in the window system's
// order before the one that does: the walk goes on to it. A null parent does the same.
TEST_F(LocateCommandHistoryTest, EmptyCommandWindowsOfTheHostDoNotHideItsFloatingBar) {
  const HWND frame = standin::AddWindow(nullptr, "AfxFrameOrView42", "Drawing1");
  const HWND empty = standin::AddWindow(nullptr, HOST_OUTER_CLASS, HOST_COMMAND_TITLE);
  const HWND barOnly = standin::AddWindow(nullptr, HOST_OUTER_CLASS, HOST_COMMAND_TITLE);
  const HWND loneBar = standin::AddWindow(barOnly, HOST_BAR_CLASS, HOST_COMMAND_TITLE);
  const HWND outer = standin::AddWindow(nullptr, HOST_OUTER_CLASS, HOST_COMMAND_TITLE);
  const hosttree::HostWindows host = hosttree::AddBarBelow(outer, "x");
  for (const HWND hwndParent : {frame, static_cast<HWND>(nullptr)}) {
    standin::ClearLog();
    HistoryLookup lookup;
    EXPECT_EQ(LocateCommandHistory(hwndParent, &lookup), host.history);
    EXPECT_EQ(lookup.outer, outer);
    EXPECT_EQ(lookup.bar, host.bar);
    EXPECT_FALSE(lookup.spent);
  }
  standin::ClearLog();
  LocateCommandHistory(frame);
  EXPECT_EQ(Lookups(), (std::vector<Lookup>{Bar(frame), OuterAfter(nullptr), Bar(empty),
                                            OuterAfter(empty), Bar(barOnly), Pane(loneBar),
                                            OuterAfter(barOnly), Bar(outer), Pane(host.bar),
                                            History(host.pane)}));
}

// Thousands of top-level "Command" windows of other programs: the walk spends the call's
// time, not more, and says so.
TEST_F(LocateCommandHistoryTest, WalkOverTopLevelWindowsEndsWhenTheCallsTimeIsSpent) {
  const HWND frame = standin::AddWindow(nullptr, "AfxFrameOrView42", "Drawing1");
  for (int i = 0; i < 10000; ++i)
    standin::AddWindow(nullptr, HOST_OUTER_CLASS, HOST_COMMAND_TITLE, 300, 301);
  standin::SetLookupMs(1);
  const CallBudget budget = StartCallBudget();
  HistoryLookup lookup;
  EXPECT_EQ(LocateCommandHistory(frame, &lookup, &budget), nullptr);
  EXPECT_TRUE(lookup.spent);
  EXPECT_EQ(RemainingMs(budget), 0u);
  EXPECT_LE(standin::Now() - budget.startTicks, HISTORY_CALL_BUDGET_MS + 1);
  // With time to spare the whole walk is made, and finds nothing.
  standin::SetLookupMs(0);
  const CallBudget fresh = StartCallBudget();
  EXPECT_EQ(LocateCommandHistory(frame, &lookup, &fresh), nullptr);
  EXPECT_FALSE(lookup.spent);
}

}  // namespace
