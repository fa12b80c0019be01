#include "include/massprop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "query/convert_number_text.h"
#include "query/extract_value_text.h"
#include "query/transcript.h"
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
  for (const uint32_t kind : {0u, 7u, 4294967295u}) {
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

// What the analysis answers over the newest bytes of |text| that fit the transcript: a
// long history must answer that, also when the control wraps its lines on display.
double AnswerOverNewestBytes(const std::string& text, uint32_t kind) {
  const size_t room = TRANSCRIPT_CAPACITY - 1;
  const std::string window = text.size() <= room ? text : text.substr(text.size() - room);
  std::vector<char> transcript(TRANSCRIPT_CAPACITY, '\0');
  std::memcpy(transcript.data(), window.data(), window.size());
  char numberText[NUMBER_TEXT_CAPACITY] = {};
  ExtractValueText(transcript.data(), static_cast<int32_t>(window.size()), kind,
                   numberText);
  return ConvertNumberText(numberText);
}

TEST_F(GetMassPropTest, LongHistoryAnswersAsItsNewestBytesWould) {
  std::string older;
  for (int i = 0; older.size() < 150000; ++i) {
    older += "Area = " + std::to_string(i) + ".5\r\nArea Centroid = " + std::to_string(i) +
             ",1\r\nVolume = " + std::to_string(i) + " (v)\r\n";
  }
  std::string quiet;
  while (quiet.size() < 30000) quiet += "Command: REDRAW\r\n";
  struct Case {
    const char* name;
    std::string text;
    size_t wrap;
  };
  const Case cases[] = {
      {"labels in the last lines",
       older + "Area = 7.25 (n)\r\nVolume = 9 (n)\r\nCommand: ", 0},
      {"labels 30,000 bytes back", older + "Area = 7.25 (n)\r\nVolume = 9 (n)\r\n" + quiet,
       0},
      {"no label in the newest 65,000 bytes", older + quiet + quiet + quiet, 0},
      {"last ( before the newest label", older + "(\r\nArea = 7.25\r\nCommand: ", 0},
      {"history ends in its number", older + "Area = 77", 0},
      {"newest number past the cut", older + "Area = " + std::string(90, '1'), 0},
      {"label split over wrapped lines", older + "xxxxxxxxxxxxArea = 7.25 (n)", 16},
      {"wrapped, labels 30,000 bytes back", older + "Area = 7.25 (n)\r\n" + quiet, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Reset();
    const hosttree::HostWindows host = hosttree::AddDockedHost(c.text);
    standin::BehaviourOf(host.history).wrapWidth = static_cast<int32_t>(c.wrap);
    for (const uint32_t kind : {1u, 2u, 4u}) {
      SCOPED_TRACE(kind);
      const double expected = AnswerOverNewestBytes(c.text, kind);
      EXPECT_EQ(Bits(GetMassProp(host.frame, kind)), Bits(expected)) << expected;
    }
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
    bool limitsExported;  // GetCurrentThreadStackLimits; else the thread's information block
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
      {"room, as the information block says", 1 << 20, true, false, false, host,
       hostThread, 0},
      {"90 KB left", 90 * 1024, true, true, false, host, hostThread, 0},
      {"80 KB left", 80 * 1024, true, true, false, host, hostThread, heap},
      {"80 KB left, as the information block says", 80 * 1024, true, false, false, host,
       hostThread, heap},
      {"a stack the system does not know of", 1 << 20, false, true, false, host,
       hostThread, heap},
      {"a stack the information block does not know of", 1 << 20, false, false, false,
       host, hostThread, heap},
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

}  // namespace
