// The DLL loaded by name and called across the process boundary, against the sample
// host's docked layout: the command bar is a direct child of the window passed.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testing/caller_floating_point.h"
#include "testing/test.h"
#include "testing/windows/mass_prop_library.h"
#include "testing/windows/result_lines.h"
#include "testing/windows/sample_host_process.h"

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
      {0, 0.0},           {7, 0.0},
      {4294967295u, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(library_(host_.frame(), c.kind), c.expected) << "kind " << c.kind;
    EXPECT_EQ(library_.byOrdinal()(host_.frame(), c.kind), c.expected) << "kind " << c.kind;
  }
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
