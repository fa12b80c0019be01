// sample-host.exe itself: the window tree the library searches, and the history as a
// rich edit control hands it out. The other Wine tests build on these properties.

#include <richedit.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/run_program.h"
#include "common/sample_host_process.h"
#include "host/window_names.h"

namespace {

// The buffer starts zeroed, so when GetClassNameA fails, as it does for a null handle, the result
// is an empty string that matches none of the expected classes. Names longer than 63 characters
// are cut short.
std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

std::string TitleOf(HWND hwnd) {
  char title[128] = {};
  // For a window of another process this reads the caption the system keeps and sends no
  // WM_GETTEXT, which is enough for titles. A control's contents need the explicit message that
  // TextOf sends. Titles are cut at 127 characters.
  GetWindowTextA(hwnd, title, sizeof title);
  return title;
}

// The history as the library would read it: WM_GETTEXT with room for every character.
std::string TextOf(HWND hwnd) {
  const LRESULT length = SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
  // One more than the length, for the terminating zero. The 0x7F fill makes a count that is larger
  // than what was really written show up as odd characters in the comparison.
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\x7F');
  // WM_GETTEXT is a system message, so its buffer is carried across the process boundary and a
  // pointer into this process is fine.
  const LRESULT copied = SendMessageA(hwnd, WM_GETTEXT, buffer.size(),
                                      reinterpret_cast<LPARAM>(buffer.data()));
  // Built from the count the control returned, not up to the first zero, so a wrong count or a
  // stray zero makes the comparison fail.
  return std::string(buffer.data(), static_cast<std::size_t>(copied));
}

// Checks that |bar| and its descendants form the command bar of the host's window tree.
void ExpectCommandBar(HWND barParent, DWORD processId, const char* barTitle = "Command") {
  // An ASSERT that fails in here returns from this helper only; the calling test records the
  // failure and goes on.
  HWND bar = GetWindow(barParent, GW_CHILD);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetWindow(bar, GW_HWNDNEXT), nullptr) << "one child only";
  EXPECT_EQ(ClassOf(bar), "AfxControlBar42");
  EXPECT_EQ(TitleOf(bar), barTitle);
  HWND pane = GetWindow(bar, GW_CHILD);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(ClassOf(pane), "Afx:400000:8:10011:10:0");
  // The pane keeps this title whatever |barTitle| is: only the bar is renamed.
  EXPECT_EQ(TitleOf(pane), "Command");
  HWND history = GetWindow(pane, GW_CHILD);
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(ClassOf(history), "RichEdit20W");
  DWORD owner = 0;
  GetWindowThreadProcessId(history, &owner);
  // The control must belong to the host and not to the test, or the tests would not exercise
  // messages between processes.
  EXPECT_EQ(owner, processId);
  EXPECT_NE(owner, GetCurrentProcessId());
}

TEST(SampleHostTest, DockedTreeUnderTheFrame) {
  SampleHostProcess host;
  ASSERT_TRUE(host.Start()) << host.error();
  EXPECT_EQ(ClassOf(host.frame()), "MassPropSampleFrame");
  EXPECT_EQ(TitleOf(host.frame()), host.title());
  EXPECT_EQ(host.outer(), nullptr);
  ExpectCommandBar(host.frame(), host.processId());
  EXPECT_TRUE(host.Stop());
  EXPECT_FALSE(IsWindow(host.history()));
}

TEST(SampleHostTest, FloatingTreeUnderATopLevelCommandWindow) {
  SampleHostProcess host;
  SampleHostOptions options;
  options.floating = true;
  // A title given here is used as it stands; an empty one would be replaced by a name unique to
  // this host.
  options.title = "sample host test, floating";
  ASSERT_TRUE(host.Start(options)) << host.error();
  EXPECT_EQ(TitleOf(host.frame()), "sample host test, floating");
  EXPECT_EQ(GetWindow(host.frame(), GW_CHILD), nullptr) << "the frame holds no bar";
  ASSERT_NE(host.outer(), nullptr);
  EXPECT_EQ(ClassOf(host.outer()), "Afx:400000:8:10011:0:0");
  EXPECT_EQ(TitleOf(host.outer()), "Command");
  // GA_PARENT leaves owners out, so a window owned by the frame still counts as top-level here,
  // while a child of the frame would not.
  EXPECT_EQ(GetAncestor(host.outer(), GA_PARENT), GetDesktopWindow());
  ExpectCommandBar(host.outer(), host.processId());
  // Stop() resets the host's handles to null, so the handle is copied first for the check that the
  // window itself is gone.
  const HWND outer = host.outer();
  EXPECT_TRUE(host.Stop());
  EXPECT_FALSE(IsWindow(outer));
}

TEST(SampleHostTest, BarTitleFromTheCommandLine) {
  for (bool floating : {false, true}) {
    // ExpectCommandBar reports failures at its own lines; the trace tells which layout was being
    // checked.
    SCOPED_TRACE(floating ? "floating" : "docked");
    SampleHostProcess host;
    SampleHostOptions options;
    options.floating = floating;
    options.barTitle = "Properties";
    ASSERT_TRUE(host.Start(options)) << host.error();
    ExpectCommandBar(floating ? host.outer() : host.frame(), host.processId(),
                     "Properties");
    if (floating) {
      EXPECT_EQ(TitleOf(host.outer()), "Command");
    }
  }
}

TEST(SampleHostTest, HistoryIsHandedOutWithCrLfLineEnds) {
  for (bool plain : {false, true}) {
    SampleHostProcess host;
    SampleHostOptions options;
    options.plainHistory = plain;
    // One line end of each kind, LF, CRLF and a lone CR, and two bytes outside ASCII. Each line
    // end must come back as one CRLF, and the two bytes unchanged.
    options.history = "one\ntwo\r\nthree \xB2\xE9\r";
    ASSERT_TRUE(host.Start(options)) << host.error();
    EXPECT_EQ(TextOf(host.history()), "one\r\ntwo\r\nthree \xB2\xE9\r\n") << plain;
    // Appended text gets no separator: "four" starts a line of its own only because the history
    // already ends with a line end.
    ASSERT_TRUE(host.AppendHistory("four\n"));
    EXPECT_EQ(TextOf(host.history()), "one\r\ntwo\r\nthree \xB2\xE9\r\nfour\r\n") << plain;
    // Text without a line end must not gain one. history() is asked again after each call because
    // SetHistory looks the control up anew.
    ASSERT_TRUE(host.SetHistory("five"));
    EXPECT_EQ(TextOf(host.history()), "five") << plain;
    ASSERT_TRUE(host.SetHistory(""));
    EXPECT_EQ(TextOf(host.history()), "") << plain;
  }
}

TEST(SampleHostTest, HistoryFromAFile) {
  char folder[MAX_PATH];
  char path[MAX_PATH];
  ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
  // With 0 as its number, GetTempFileNameA also creates the file, so the name is taken until the
  // test deletes it.
  ASSERT_NE(GetTempFileNameA(folder, "msh", 0, path), 0u);
  // Binary mode keeps the bare LFs; text mode would write CRLF, and the conversion would go
  // untested.
  FILE* file = std::fopen(path, "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("Area = 1.5 (a)\nVolume = 2 (b)\n", file);
  std::fclose(file);
  SampleHostProcess host;
  SampleHostOptions options;
  // |options.history| stays empty, so Start sends no text that would replace what the host read
  // from the file.
  options.historyFile = path;
  ASSERT_TRUE(host.Start(options)) << host.error();
  EXPECT_EQ(TextOf(host.history()), "Area = 1.5 (a)\r\nVolume = 2 (b)\r\n");
  // The host is gone before the file is deleted, so it cannot still have it open.
  host.Stop();
  DeleteFileA(path);
}

TEST(SampleHostTest, RichEditHoldsTwoMillionCharactersAndAnswersLineMessages) {
  SampleHostProcess host;
  ASSERT_TRUE(host.Start()) << host.error();
  // Each line is 17 characters with its CRLF, so the loop stops at 117648 lines, 2000016
  // characters, and the expected line count is 117649. Since the line ends are CRLF already, the
  // reported length equals the size sent.
  std::string history;
  while (history.size() < 2000000) history += "Command: REDRAW\r\n";
  ASSERT_TRUE(host.SetHistory(history));
  EXPECT_EQ(SendMessageA(host.history(), WM_GETTEXTLENGTH, 0, 0),
            static_cast<LRESULT>(history.size()));
  // No word wrap: one control line per history line, and the empty one after the last.
  EXPECT_EQ(SendMessageA(host.history(), EM_GETLINECOUNT, 0, 0),
            static_cast<LRESULT>(history.size() / 17 + 1));
  // Replacing a long history gives a new control, which history() follows.
  ASSERT_TRUE(host.SetHistory("Area = 1.5 (a)\n"));
  EXPECT_EQ(TextOf(host.history()), "Area = 1.5 (a)\r\n");
  EXPECT_TRUE(host.Stop());
}

TEST(SampleHostTest, WrappedLinesKeepTheirTextWhole) {
  SampleHostProcess host;
  SampleHostOptions options;
  options.wrapLines = true;
  std::string line;
  while (line.size() < 1000) line += "word ";
  // Three paragraphs: the 1000 characters of |line|, "short", and the empty one after the last
  // line end.
  options.history = line + "\nshort\n";
  ASSERT_TRUE(host.Start(options)) << host.error();
  // More display lines than the three paragraphs, yet the text has no line end added.
  EXPECT_GT(SendMessageA(host.history(), EM_GETLINECOUNT, 0, 0), 10);
  EXPECT_EQ(TextOf(host.history()), line + "\r\nshort\r\n");
}

TEST(SampleHostTest, PlainHistoryAnswersNoLineMessages) {
  SampleHostProcess host;
  SampleHostOptions options;
  options.plainHistory = true;
  options.history = "Area = 1.5 (a)\r\nArea = 2.5 (b)\r\n";
  ASSERT_TRUE(host.Start(options)) << host.error();
  const HWND hwnd = host.history();
  // A real edit control reports at least one line even when empty, so 0 shows that the message is
  // not answered.
  EXPECT_EQ(SendMessageA(hwnd, EM_GETLINECOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(hwnd, EM_LINEINDEX, 1, 0), 0);
  EXPECT_EQ(SendMessageA(hwnd, EM_LINELENGTH, 0, 0), 0);
  EXPECT_EQ(SendMessageA(hwnd, EM_LINEFROMCHAR, 20, 0), 0);
  char line[32] = {};
  *reinterpret_cast<WORD*>(line) = sizeof line;
  EXPECT_EQ(SendMessageA(hwnd, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 0);
  // As an edit control: a capacity of N copies N - 1 characters and a zero.
  char text[8];
  // The fill shows which bytes the control wrote.
  std::memset(text, 'Z', sizeof text);
  EXPECT_EQ(SendMessageA(hwnd, WM_GETTEXT, 5, reinterpret_cast<LPARAM>(text)), 4);
  // Six bytes are compared by explicit length, since a zero lies among them: "Area", the zero, and
  // a 'Z' that must be untouched because it lies past the capacity of 5.
  EXPECT_EQ(std::string(text, 6), std::string("Area\0Z", 6));
}

// --help is what a user of the kit has to learn the host's options from, and the names
// that the samples and massprop-query look for.
TEST(SampleHostTest, HelpListsEveryOptionAndTheWindowNames) {
  const std::string file = SampleHostFile();
  const std::wstring program =
      QuoteArgument(ProgramFolder() + std::wstring(file.begin(), file.end()));
  for (const wchar_t* asked : {L"--help", L"-h", L"-?", L"/?"}) {
    const ProgramRun run = RunProgram(program + L" " + asked, 60000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
    EXPECT_EQ(run.output.rfind("usage: sample-host ", 0), 0u) << run.output;
    for (const char* named : {"--title TEXT",
                              "--bar-title TEXT",
                              "--layout docked",
                              "--layout floating",
                              "--plain-history",
                              "--keep-line-ends",
                              "--wrap",
                              "--history FILE",
                              "--ready-event NAME",
                              "--print-on-length SIZE",
                              "--empty-command-windows N",
                              "--pane-child CLASS",
                              "--show",
                              "--stop-answering SECONDS",
                              "\"MassProp Sample Host\"",
                              "\"MassPropSampleFrame\"",
                              HOST_BAR_CLASS,
                              HOST_PANE_CLASS,
                              HOST_OUTER_CLASS,
                              HOST_HISTORY_CLASS,
                              "\"Command\""}) {
      // Each option stands at the start of its own description, after two spaces.
      const std::string shown = named[0] == '-' ? "\n  " + std::string(named) : named;
      EXPECT_NE(run.output.find(shown), std::string::npos) << named;
    }
  }
  const ProgramRun bad = RunProgram(program + L" --no-such-option", 60000);
  EXPECT_EQ(bad.exitCode, 2u);
  EXPECT_EQ(bad.output, "");
  EXPECT_NE(bad.errors.find("sample-host --help"), std::string::npos) << bad.errors;
  for (const wchar_t* seconds : {L"soon", L"-1", L"5s", L""}) {
    const ProgramRun refused =
        RunProgram(program + L" --stop-answering " + QuoteArgument(seconds), 60000);
    EXPECT_EQ(refused.exitCode, 2u) << "--stop-answering \"" << seconds << "\"";
  }
}

// --stop-answering SECONDS: once its windows are up the host handles no message for that
// long, as a hung host does (a kit user sees 1460 with it), and then answers again.
TEST(SampleHostTest, StopsAnsweringForTheSecondsGiven) {
  constexpr DWORD kStopMs = 8000;
  SampleHostProcess host;
  SampleHostOptions options;
  options.stopAnsweringSeconds = kStopMs / 1000;
  ASSERT_TRUE(host.Start(options)) << host.error();
  const DWORD started = GetTickCount();
  DWORD_PTR result = 0;
  EXPECT_EQ(SendMessageTimeoutA(host.frame(), WM_NULL, 0, 0, SMTO_BLOCK, 500, &result), 0u)
      << "answered " << GetTickCount() - started << " ms after it was up";
  // Then it answers, once the stop has passed; a loaded machine may take longer.
  EXPECT_NE(
      SendMessageTimeoutA(host.frame(), WM_NULL, 0, 0, SMTO_BLOCK, 4 * kStopMs, &result),
      0u);
  EXPECT_TRUE(host.Stop());
}

// --stop-answering 0: until a line on its standard input (Enter in its console).
TEST(SampleHostTest, StopsAnsweringUntilTold) {
  SampleHostProcess host;
  SampleHostOptions options;
  options.stopAnsweringSeconds = 0;
  ASSERT_TRUE(host.Start(options)) << host.error();
  DWORD_PTR result = 0;
  EXPECT_EQ(SendMessageTimeoutA(host.frame(), WM_NULL, 0, 0, SMTO_BLOCK, 1000, &result),
            0u);
  ASSERT_TRUE(host.Resume());
  EXPECT_NE(SendMessageTimeoutA(host.frame(), WM_NULL, 0, 0, SMTO_BLOCK, 30000, &result),
            0u);
  EXPECT_TRUE(host.Stop());
}

}  // namespace
