// massprop-query.exe as a batch file runs it, under Wine against the sample host.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_program.h"
#include "common/sample_host_process.h"
#include "host/call_budget.h"
#include "host/window_names.h"
#include "query/kinds.h"

namespace {

// A "Command" bar with nothing in it below |frame|, a window of this program's.
HWND AddEmptyCommandBar(HWND frame) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = HOST_BAR_CLASS;
  // An earlier test may have registered the class already.
  RegisterClassA(&wc);
  return CreateWindowExA(0, HOST_BAR_CLASS, HOST_COMMAND_TITLE, WS_CHILD, 0, 0, 10, 10,
                         frame, nullptr, wc.hInstance, nullptr);
}

constexpr DWORD kRunTimeoutMs = 60000;

const char kUsageLine[] = "usage: massprop-query [--window HWND] [--json] KIND...";

// Older results first, then the newest, whose values need all 17 digits or a sign to
// read back exactly; the last "(" closes the history.
const char kHistory[] =
    "Command: AREA\n"
    "Area = 99.5, Perimeter = 40 (R1)\n"
    "Area Centroid = 8.25,1 (R1)\n"
    "Volume = 77 (S1)\n"
    "Command: AREA\n"
    "Area = 0.1, Perimeter = 1.3 (R2)\n"
    "Area Centroid = -0.0025,4.5 (R2)\n"
    "Volume = -0.0 (S2)\n";

// Labels written without the space that the host always puts after them: the byte read
// skips costs each number its first digit.
const char kNoSpaceHistory[] =
    "Command: AREA\n"
    "Area =12.5 (region R1)\n"
    "Command: VOLUME\n"
    "Volume =96 (solid S1)\n";

struct Answer {
  const char* kind;
  const char* line;
};

const std::string kFirstUnknown = std::to_string(FIRST_UNKNOWN_KIND);

// In the shortest form that reads back to the same double.
const Answer kAnswers[] = {
    {"1", "0.1"},        {"2", "-0.0025"}, {"3", "3"}, {"4", "-0"},
    {"5", "5"},          {"6", "6"},       {"0", "0"}, {kFirstUnknown.c_str(), "0"},
    {"4294967295", "0"},
};

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

ProgramRun Query(const std::vector<std::string>& args,
                 const std::wstring& program = ProgramFolder() + L"" MASSPROP_QUERY_FILE,
                 const std::wstring& workingFolder = std::wstring()) {
  std::wstring line = QuoteArgument(program);
  for (const std::string& arg : args) line += L" " + QuoteArgument(Wide(arg));
  return RunProgram(line, kRunTimeoutMs, workingFolder);
}

std::vector<std::string> Lines(const std::string& output) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : output) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> AllKinds() {
  std::vector<std::string> kinds;
  for (const Answer& a : kAnswers) kinds.push_back(a.kind);
  return kinds;
}

void ExpectAllAnswers(const ProgramRun& run) {
  ASSERT_TRUE(run.started);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0u) << run.errors;
  EXPECT_EQ(run.errors, "");
  const std::vector<std::string> lines = Lines(run.output);
  ASSERT_EQ(lines.size(), sizeof kAnswers / sizeof kAnswers[0]) << run.output;
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i], kAnswers[i].line) << "kind " << kAnswers[i].kind;
}

std::string Hex(HWND hwnd) {
  char text[16];
  wsprintfA(text, "0x%lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd)));
  return text;
}

// As --list writes a handle.
std::string Hex8(HWND hwnd) {
  char text[16];
  wsprintfA(text, "0x%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd)));
  return text;
}

class MassPropQuery : public ::testing::Test {
 protected:
  void StartHost(bool floating) {
    SampleHostOptions options;
    options.floating = floating;
    options.history = kHistory;
    ASSERT_TRUE(host_.Start(options)) << host_.error();
  }
  SampleHostProcess host_;
};

TEST_F(MassPropQuery, AnswersEachKindUnderTheWindowGiven) {
  StartHost(false);
  const std::string decimal = std::to_string(
      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(host_.frame())));
  for (const std::string& window : {Hex(host_.frame()), decimal}) {
    SCOPED_TRACE("--window " + window);
    std::vector<std::string> args = {"--window", window};
    for (const std::string& kind : AllKinds()) args.push_back(kind);
    ExpectAllAnswers(Query(args));
  }
}

TEST_F(MassPropQuery, AGivenWindowWithoutAHostAnswersAsNoHost) {
  StartHost(false);
  // The history control itself holds no command bar: nothing to read below it.
  const ProgramRun run = Query({"--window", Hex(host_.history()), "1", "3"});
  EXPECT_EQ(run.exitCode, 3u) << "no host: " << run.errors;
  EXPECT_EQ(Lines(run.output), (std::vector<std::string>{"0", "3"}));
}

// These two see every top-level window of the Wine desktop: ctest runs them alone.
// --explain, the library's own code linked into the tool: for each case the lines that
// must stand in its account, in order.
TEST_F(MassPropQuery, ExplainTellsWhatTheCallSaw) {
  StartHost(false);
  std::string longHistory;
  while (longHistory.size() < 100000) longHistory += "Command: REDRAW\r\n";
  longHistory += "Command: AREA\r\nArea = 7.0625, Perimeter = 9.4 (R3)\r\nCommand: ";
  struct Case {
    const char* name;
    std::string history;  // empty: kHistory
    std::vector<std::string> args;
    DWORD status;
    std::vector<std::string> lines;
  };
  const std::string frame = Hex(host_.frame());
  const Case cases[] = {
      {"a label found",
       "",
       {"--window", frame, "--explain", "1"},
       0,
       {"kind 1: the number after the last \"Area =\"",
        "  window:      " + Hex8(host_.frame()) + " (given with --window)",
        "  lookup:      docked: bar ", "  length:      199 characters",
        "  read:        whole, in one WM_GETTEXT: 199 bytes",
        "  label:       \"Area =\" last at byte 111 of 199", "  last \"(\":    at byte 193",
        "  number text: \"0.1, Perimeter = 1.3 (R2)\\x0D\\x0AArea Centroid = ",
        "  answer:      0.1", "  last error:  0 ERROR_SUCCESS"}},
      {"a label missing",
       "Command: AREA\nNothing selected (0 regions)\n",
       {"--window", frame, "--explain", "4"},
       0,
       {"kind 4: the number after the last \"Volume =\"", "  lookup:      docked: bar ",
        "  label:       \"Volume =\" is not in the text read", "  number text: empty",
        "  answer:      0", "  last error:  1168 ERROR_NOT_FOUND"}},
      {"no host",
       "",
       {"--window", Hex(host_.history()), "--explain", "1", "3"},
       3,
       {"kind 1: the number after the last \"Area =\"",
        "  lookup:      none: no \"Command\" bar with a history control under the window",
        "  answer:      0", "  last error:  1400 ERROR_INVALID_WINDOW_HANDLE", "",
        "kind 3: always 3", "  answer:      3", "  last error:  0 ERROR_SUCCESS"}},
      {"a long history",
       longHistory,
       {"--window", frame, "--explain", "1", "5"},
       0,
       {"kind 1: ", "  length:      100072 characters",
        "  read:        long history, copied whole into a block of 112582 bytes: its "
        "newest 64999 bytes",
        "  label:       \"Area =\" last at byte 64953 of 64999", "  answer:      7.0625",
        "", "kind 5: always 5",
        "  read:        long history, but this kind needs no text: nothing read",
        "  answer:      5"}},
      {"no space after the labels",
       kNoSpaceHistory,
       {"--window", frame, "--explain", "1", "4"},
       0,
       {"kind 1: the number after the last \"Area =\"",
        "  label:       \"Area =\" last at byte 15 of ",
        "  skipped:     the byte after \"Area =\" is '1', not a space: the number's first "
        "character was skipped",
        "  number text: \"2.5 (region R1)", "  answer:      2.5", "",
        "kind 4: the number after the last \"Volume =\"",
        "  skipped:     the byte after \"Volume =\" is '9', not a space: the number's "
        "first "
        "character was skipped",
        "  answer:      6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(host_.SetHistory(c.history.empty() ? std::string(kHistory) : c.history));
    const ProgramRun run = Query(c.args);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, c.status) << run.errors;
    // Each expected line starts some output line, after the one the line before matched.
    const std::vector<std::string> lines = Lines(run.output);
    size_t at = 0;
    for (const std::string& want : c.lines) {
      while (at < lines.size() && lines[at].compare(0, want.size(), want) != 0) ++at;
      EXPECT_LT(at, lines.size()) << "no line \"" << want << "\" in order in:\n"
                                  << run.output;
      if (at < lines.size()) ++at;
    }
    // The skipped byte is named only where it was not a space.
    const bool skippedExpected =
        std::find_if(c.lines.begin(), c.lines.end(), [](const std::string& line) {
          return line.rfind("  skipped:", 0) == 0;
        }) != c.lines.end();
    const bool skippedShown =
        std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
          return line.rfind("  skipped:", 0) == 0;
        }) != lines.end();
    EXPECT_EQ(skippedShown, skippedExpected) << run.output;
  }
}

// The JSON names the byte that the read skipped after each label when it is not white
// space, so that a script can tell a history written without the space.
TEST_F(MassPropQuery, TheJsonNamesASkippedByteThatIsNoSpace) {
  StartHost(false);
  ASSERT_TRUE(host_.SetHistory(kNoSpaceHistory));
  const ProgramRun run = Query({"--json", "--window", Hex(host_.frame()), "1", "4"});
  EXPECT_EQ(run.exitCode, 0u) << run.errors;
  EXPECT_EQ(Lines(run.output),
            (std::vector<std::string>{
                "{\"window\": \"" + Hex8(host_.frame()) +
                    "\", \"window_from\": \"given\", \"answers\": [",
                "  {\"kind\": 1, \"name\": \"area\", \"value\": 2.5, \"text\": \"2.5\", "
                "\"host\": \"answered\", \"last_error\": 0, \"last_error_name\": "
                "\"ERROR_SUCCESS\", "
                "\"label\": \"found\", \"skipped\": \"1\"},",
                "  {\"kind\": 4, \"name\": \"volume\", \"value\": 6, \"text\": \"6\", "
                "\"host\": \"answered\", \"last_error\": 0, \"last_error_name\": "
                "\"ERROR_SUCCESS\", "
                "\"label\": \"found\", \"skipped\": \"9\"}",
                "]}"}));
}

TEST_F(MassPropQuery, WholeDesktopFindsTheHostWithItsBarDocked) {
  StartHost(false);
  ExpectAllAnswers(Query(AllKinds()));
}

TEST_F(MassPropQuery, WholeDesktopFindsAFloatingBarToo) {
  StartHost(true);
  ExpectAllAnswers(Query(AllKinds()));
}

// One line of --list, read back.
struct ListedHost {
  std::string layout;
  std::string history;
  std::string process;
  std::string program;
  std::string title;
};

// The lines of --list by window handle; a line that does not parse fails the test.
std::map<uintptr_t, ListedHost> ParseList(const std::string& output) {
  std::map<uintptr_t, ListedHost> hosts;
  for (const std::string& line : Lines(output)) {
    std::istringstream in(line);
    std::string handle, historyWord, processWord;
    ListedHost host;
    in >> handle >> host.layout >> historyWord >> host.history >> processWord >>
        host.process >> host.program;
    const std::string::size_type open = line.find('"');
    const bool parsed = handle.rfind("0x", 0) == 0 && historyWord == "history" &&
                        processWord == "process" && open != std::string::npos &&
                        line.size() >= open + 2 && line.back() == '"';
    EXPECT_TRUE(parsed) << line;
    if (!parsed) continue;
    host.title = line.substr(open + 1, line.size() - open - 2);
    hosts[std::strtoul(handle.c_str() + 2, nullptr, 16)] = host;
  }
  return hosts;
}

uintptr_t Handle(HWND hwnd) { return reinterpret_cast<uintptr_t>(hwnd); }

// A docked host and a floating one at once, with histories of different lengths and
// values; ctest runs these alone (massprop_tests_alone), so no other host is on the
// desktop.
class MassPropQueryList : public ::testing::Test {
 protected:
  void SetUp() override {
    SampleHostOptions options;
    options.history = "Area = 11.5\r\nVolume = 2 (docked)\r\n";
    ASSERT_TRUE(docked_.Start(options)) << docked_.error();
    options.floating = true;
    options.history = "Command: AREA\r\nArea = 22.25\r\nVolume = 4 (floating)\r\n";
    ASSERT_TRUE(floating_.Start(options)) << floating_.error();
  }
  SampleHostProcess docked_;
  SampleHostProcess floating_;
};

TEST_F(MassPropQueryList, NamesEachHostWithTheHandleToPass) {
  const ProgramRun run = Query({"--list"});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0u) << run.errors;
  EXPECT_EQ(run.errors, "");
  const std::map<uintptr_t, ListedHost> hosts = ParseList(run.output);
  ASSERT_EQ(hosts.size(), 2u) << run.output;

  struct Expected {
    const SampleHostProcess* host;
    HWND window;  // the frame, or the floating bar's own top-level window
    const char* layout;
    const char* history;  // in characters, CR LF counted as two
    const char* area;
  };
  const Expected kExpected[] = {
      {&docked_, docked_.frame(), "docked", "34", "11.5"},
      {&floating_, floating_.outer(), "floating", "52", "22.25"},
  };
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.layout);
    const auto found = hosts.find(Handle(e.window));
    ASSERT_NE(found, hosts.end()) << run.output;
    const ListedHost& host = found->second;
    EXPECT_EQ(host.layout, e.layout);
    EXPECT_EQ(host.history, e.history);
    EXPECT_EQ(host.process, std::to_string(e.host->processId()));
    EXPECT_EQ(host.program, "(" + SampleHostFile() + ")");
    EXPECT_EQ(host.title, e.host->title()) << "the frame's title, also for a floating bar";
    // The handle listed is the one to pass.
    const ProgramRun answer = Query({"--window", Hex(e.window), "1"});
    EXPECT_EQ(Lines(answer.output), std::vector<std::string>{e.area}) << answer.errors;
  }
  // A floating host's frame holds no bar: passing it reaches the first floating bar of the
  // desktop only, so it is not listed.
  EXPECT_EQ(hosts.count(Handle(floating_.frame())), 0u);

  // The first line is the host asked without --window.
  const std::vector<std::string> lines = Lines(run.output);
  const bool dockedFirst = lines[0].rfind(Hex8(docked_.frame()), 0) == 0;
  EXPECT_EQ(Lines(Query({"1"}).output),
            std::vector<std::string>{dockedFirst ? "11.5" : "22.25"})
      << run.output;
}

TEST_F(MassPropQueryList, ABarWithNoHistoryBelowItShowsNone) {
  // A window of this program with a command bar and nothing in it: the library's lookup
  // under it breaks off and goes to the floating host's history, which is not its own.
  const HWND frame =
      CreateWindowExA(0, "STATIC", "Bar Without History", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                      100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(AddEmptyCommandBar(frame), nullptr);
  const ProgramRun run = Query({"--list"});
  EXPECT_EQ(run.exitCode, 0u) << run.errors;
  const std::map<uintptr_t, ListedHost> hosts = ParseList(run.output);
  const auto found = hosts.find(Handle(frame));
  ASSERT_NE(found, hosts.end()) << run.output;
  EXPECT_EQ(found->second.history, "none");
  EXPECT_EQ(found->second.layout, "docked");
  EXPECT_EQ(found->second.title, "Bar Without History");
  EXPECT_EQ(hosts.size(), 3u) << run.output;
  DestroyWindow(frame);
}

TEST(MassPropQueryListAlone, NoHostNoLineButAWordAndItsStatus) {
  const ProgramRun run = Query({"--list"});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 3u) << run.errors;
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(Lines(run.errors).size(), 1u) << run.errors;
  EXPECT_EQ(run.errors.rfind("massprop-query: no running host found: a top-level window "
                             "with a \"Command\" bar",
                             0),
            0u)
      << run.errors;
}

TEST(MassPropQueryCommandLine, RejectsWhatIsNotAKindOrAWindow) {
  const std::vector<std::vector<std::string>> kBadLines = {
      {},
      {""},
      {"-1"},
      {"1x"},
      {"4294967296"},
      {"1", "2", "x"},
      {"--window"},
      {"--window", "zz", "1"},
      {"--window", "0x100000000", "1"},
      {"--colour", "1"},
      {"--window", "0x10"},
      {"--list", "1"},
      {"--list", "--window", "0x10"},
      {"--window", "0x10", "--list"},
  };
  for (const std::vector<std::string>& args : kBadLines) {
    std::string shown;
    for (const std::string& arg : args) shown += " '" + arg + "'";
    SCOPED_TRACE("massprop-query" + shown);
    const ProgramRun run = Query(args);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_EQ(run.output, "") << "a bad line answers nothing, not even the good kinds";
    EXPECT_EQ(run.errors.rfind("massprop-query: ", 0), 0u) << run.errors;
  }
}

TEST(MassPropQueryCommandLine, HelpNamesTheUsage) {
  const ProgramRun run = Query({"--help"});
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(run.output.rfind(kUsageLine, 0), 0u);
  // Status 4 covers both of its cases: a host that did not answer, and a long history
  // whose copy could not be had.
  const std::vector<std::string> lines = Lines(run.output);
  const auto four = std::find(lines.begin(), lines.end(),
                              "  4  the host did not answer within the library's bound "
                              "(about 5 s), or a long");
  ASSERT_NE(four, lines.end()) << run.output;
  ASSERT_NE(four + 1, lines.end());
  ASSERT_NE(four + 2, lines.end());
  EXPECT_EQ(
      four[1],
      "     history could not be copied (longer than 29,826,161 characters (14,913,080");
  EXPECT_EQ(four[2], "     in a double-byte code page), or no memory)");
}

// The placeholders of a case's arguments and lines: the sample host's frame and history
// control, and a handle that names no window any more.
struct Windows {
  std::string frame;
  std::string history;
  std::string gone;
};

std::string Fill(std::string text, const Windows& w) {
  const std::pair<const char*, const std::string*> kNames[] = {
      {"{frame}", &w.frame}, {"{history}", &w.history}, {"{gone}", &w.gone}};
  for (const auto& [name, value] : kNames) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name))
      text.replace(at, std::strlen(name), *value);
  }
  return text;
}

HWND GoneWindow() {
  const HWND gone = CreateWindowExA(0, "STATIC", "gone", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                                    nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  DestroyWindow(gone);
  return gone;
}

// One run of the tool: its arguments, its exit status, and its output, line by line;
// |whole| false: only the first lines are given. |errors| starts its standard error,
// which is empty unless given, or a bad command line's.
struct ToolCase {
  const char* name;
  std::vector<std::string> args;
  DWORD status;
  std::vector<std::string> lines;
  bool whole = true;
  std::string errors = std::string();
};

void ExpectRuns(const std::vector<ToolCase>& cases, const Windows& windows,
                const std::function<void()>& before = nullptr) {
  for (const ToolCase& c : cases) {
    std::vector<std::string> args;
    std::string shown;
    for (const std::string& arg : c.args) {
      args.push_back(Fill(arg, windows));
      shown += " " + args.back();
    }
    SCOPED_TRACE(std::string(c.name) + ": massprop-query" + shown);
    if (before) before();
    const ProgramRun run = Query(args);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, c.status) << run.errors;
    std::vector<std::string> want;
    for (const std::string& line : c.lines) want.push_back(Fill(line, windows));
    std::vector<std::string> got = Lines(run.output);
    if (!c.whole && got.size() > want.size()) {
      // Each line given starts the output's line.
      got.resize(want.size());
      for (size_t i = 0; i < got.size(); ++i)
        got[i].resize(std::min(got[i].size(), want[i].size()));
    }
    EXPECT_EQ(got, want) << run.output;
    if (c.status == 2) {
      EXPECT_EQ(run.errors.rfind("massprop-query: ", 0), 0u) << run.errors;
    } else if (!c.errors.empty()) {
      EXPECT_EQ(run.errors.rfind(c.errors, 0), 0u) << run.errors;
    } else {
      EXPECT_EQ(run.errors, "");
    }
  }
}

TEST_F(MassPropQuery, TheConventionsOfACommandLine) {
  StartHost(false);
  const Windows windows = {Hex8(host_.frame()), Hex(host_.history()), Hex(GoneWindow())};
  const std::vector<ToolCase> cases = {
      {"names",
       {"area", "centroid-x", "fixed-3", "volume", "fixed-5", "fixed-6"},
       0,
       {"0.1", "-0.0025", "3", "-0", "5", "6"}},
      {"names in any case", {"AREA", "Volume", "Fixed-5"}, 0, {"0.1", "-0", "5"}},
      {"--window=", {"--window={frame}", "1", "4"}, 0, {"0.1", "-0"}},
      {"-- ends the options", {"--window", "{frame}", "--", "4", "area"}, 0, {"-0", "0.1"}},
      {"no host under the window",
       {"--window={history}", "1", "fixed-5", "0"},
       3,
       {"0", "5", "0"}},
      {"a window that is gone", {"--window={gone}", "volume", "3"}, 3, {"0", "3"}},
      {"explain: no host",
       {"--window={history}", "--explain", "3"},
       3,
       {"kind 3: always 3"},
       false},
      {"JSON",
       {"--json", "--window={frame}", "area", "2", "fixed-3", kFirstUnknown},
       0,
       {"{\"window\": \"{frame}\", \"window_from\": \"given\", \"answers\": [",
        "  {\"kind\": 1, \"name\": \"area\", \"value\": 0.1, \"text\": \"0.1\", \"host\": "
        "\"answered\", \"last_error\": 0, \"last_error_name\": \"ERROR_SUCCESS\", "
        "\"label\": \"found\", \"skipped\": null},",
        "  {\"kind\": 2, \"name\": \"centroid-x\", \"value\": -0.0025, \"text\": "
        "\"-0.0025\", \"host\": \"answered\", \"last_error\": 0, \"last_error_name\": "
        "\"ERROR_SUCCESS\", \"label\": \"found\", \"skipped\": null},",
        "  {\"kind\": 3, \"name\": \"fixed-3\", \"value\": 3, \"text\": \"3\", \"host\": "
        "\"answered\", \"last_error\": 0, \"last_error_name\": \"ERROR_SUCCESS\"},",
        "  {\"kind\": " + kFirstUnknown +
            ", \"name\": null, \"value\": 0, \"text\": \"0\", \"host\": "
            "\"answered\", \"last_error\": 87, \"last_error_name\": "
            "\"ERROR_INVALID_PARAMETER\"}",
        "]}"}},
      {"JSON: no host",
       {"--window={history}", "--json", "4"},
       3,
       {"{\"window\": \"" + Hex8(host_.history()) +
            "\", \"window_from\": \"given\", \"answers\": [",
        "  {\"kind\": 4, \"name\": \"volume\", \"value\": 0, \"text\": \"0\", \"host\": "
        "\"none\", \"last_error\": 1400, \"last_error_name\": "
        "\"ERROR_INVALID_WINDOW_HANDLE\", "
        "\"label\": \"not read\", \"skipped\": null}",
        "]}"}},
      {"--version", {"--version"}, 0, {MASSPROP_QUERY_NAME " " MASSPROP_VERSION}},
      {"--version wins",
       {"1", "--version", "x"},
       0,
       {MASSPROP_QUERY_NAME " " MASSPROP_VERSION}},
      {"/?", {"/?"}, 0, {kUsageLine}, false},
      {"-?", {"-?"}, 0, {kUsageLine}, false},
      {"-h", {"area", "-h"}, 0, {kUsageLine}, false},
      {"an option after --", {"--", "--window", "{frame}", "1"}, 2, {}},
      {"-V is no kind", {"-V"}, 2, {}},
      {"an empty --window=", {"--window=", "1"}, 2, {}},
      {"a bad --window=", {"--window=zz", "1"}, 2, {}},
      {"no such name", {"areas"}, 2, {}},
      {"--explain and --json", {"--explain", "--json", "1"}, 2, {}},
      {"--list and a kind", {"--list", "--json", "1"}, 2, {}},
  };
  ExpectRuns(cases, windows);
}

// A host whose user-interface thread sleeps through the library's whole bound: the tool
// says so, and asks it only once for each kind.
TEST_F(MassPropQuery, AHostThatDoesNotAnswerHasAStatusOfItsOwn) {
  StartHost(false);
  // How long the tool takes under Wine to start, ask the host awake and end, which grows
  // with the machine's load: the stalls and the bound below count from there, that is
  // from when the tool asks.
  const std::vector<std::string> area = {"--window", Hex(host_.frame()), "area"};
  const auto awakeRunMs = [&] {
    const ULONGLONG started = GetTickCount64();
    const ProgramRun awake = Query(area);
    EXPECT_EQ(Lines(awake.output), std::vector<std::string>{"0.1"}) << awake.errors;
    return GetTickCount64() - started;
  };
  const ULONGLONG startMs = awakeRunMs();
  const Windows windows = {Hex8(host_.frame()), Hex(host_.history()), ""};
  const std::vector<ToolCase> cases = {
      {"the fixed kinds still answer",
       {"--window={frame}", "volume", "fixed-3"},
       4,
       {"0", "3"}},
      {"explain",
       {"--window={frame}", "--explain", "1"},
       4,
       {"kind 1: the number after the last \"Area =\"",
        "  window:      {frame} (given with --window)", "  lookup:      docked: bar "},
       false},
      {"JSON",
       {"--window={frame}", "--json", "fixed-5"},
       4,
       {"{\"window\": \"{frame}\", \"window_from\": \"given\", \"answers\": [",
        "  {\"kind\": 5, \"name\": \"fixed-5\", \"value\": 5, \"text\": \"5\", \"host\": "
        "\"unanswered\", \"last_error\": 0, \"last_error_name\": \"ERROR_SUCCESS\"}",
        "]}"}},
  };
  // One kind's bound and a half, longer than one and shorter than two, from when the tool
  // asks; each from a host that has woken from the stall before, so that the tool asks it
  // while it sleeps, not as it wakes.
  const DWORD bound = HISTORY_CALL_BUDGET_MS;
  ExpectRuns(cases, windows, [&] {
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(host_.frame(), WM_NULL, 0, 0, SMTO_NORMAL, 2 * bound, &answer);
    ASSERT_TRUE(host_.Stall(static_cast<DWORD>(bound + bound / 2 + startMs)));
  });

  // One kind against a host that sleeps on: one bound waited out, not two (the DLL's
  // call and the linked-in one that tells why). The history sent first returns once the
  // host is awake again.
  ASSERT_TRUE(host_.SetHistory(kHistory));
  const ULONGLONG awakeMs = awakeRunMs();
  ASSERT_TRUE(host_.Stall(30000));
  const ULONGLONG started = GetTickCount64();
  const ProgramRun run = Query(area);
  const ULONGLONG tookMs = GetTickCount64() - started;
  EXPECT_EQ(run.exitCode, 4u) << run.errors;
  EXPECT_EQ(Lines(run.output), std::vector<std::string>{"0"});
  std::cout << "[          ] one kind against a sleeping host: " << tookMs
            << " ms, against it "
            << "awake " << awakeMs << " ms\n";
  // One bound and most of a second: two would not fit.
  EXPECT_LT(tookMs, awakeMs + bound + bound * 4 / 5);
  host_.Stop(1000);
}

TEST(MassPropQueryAloneOnTheDesktop, NoHostHasAStatusOfItsOwn) {
  const std::vector<ToolCase> cases = {
      {"answers", {"1", "fixed-3", "fixed-6"}, 3, {"0", "3", "6"}},
      {"explain",
       {"--explain", "area"},
       3,
       {"kind 1: the number after the last \"Area =\"",
        "  window:      null (no top-level window has a \"Command\" bar)",
        "  lookup:      none: no \"Command\" bar with a history control among the "
        "top-level windows, and no floating \"Command\" window of any program",
        "  label:       \"Area =\" not looked for: no text was read",
        "  last \"(\":    none", "  number text: empty", "  answer:      0",
        "  last error:  1400 ERROR_INVALID_WINDOW_HANDLE: no window to look in, or no "
        "history control found"},
       false},
      {"JSON",
       {"--json", "centroid-x"},
       3,
       {"{\"window\": null, \"window_from\": \"none\", \"answers\": [",
        "  {\"kind\": 2, \"name\": \"centroid-x\", \"value\": 0, \"text\": \"0\", "
        "\"host\": \"none\", \"last_error\": 1400, \"last_error_name\": "
        "\"ERROR_INVALID_WINDOW_HANDLE\", \"label\": \"not read\", \"skipped\": null}",
        "]}"}},
      {"list", {"--list"}, 3, {}, true, "massprop-query: no running host found: "},
      {"list as JSON",
       {"--list", "--json"},
       3,
       {"[]"},
       true,
       "massprop-query: no running host found: "},
  };
  ExpectRuns(cases, Windows());
}

// A title with every kind of character that needs care: quotes, a backslash, a tab, a
// letter of the ANSI and OEM code pages, one of neither, one beyond the first plane.
TEST(MassPropQueryAloneOnTheDesktop, TheListEscapesWhatItQuotes) {
  const HWND frame = CreateWindowExW(
      0, L"STATIC", L"Plan \"A\" \\ \u00E9\t\u2713\U0001F600", WS_OVERLAPPEDWINDOW, 0, 0,
      100, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(AddEmptyCommandBar(frame), nullptr);
  const ProgramRun plain = Query({"--list"});
  EXPECT_EQ(plain.exitCode, 0u) << plain.errors;
  const std::vector<std::string> lines = Lines(plain.output);
  ASSERT_EQ(lines.size(), 1u) << plain.output;
  // The console's code page, or UTF-8 when the tool has no console: what the console
  // lacks comes as \u escapes, JSON's.
  const std::string utf8 =
      "\"Plan \\\"A\\\" \\\\ \xC3\xA9\\t\xE2\x9C\x93\xF0\x9F\x98\x80\"";
  const std::string oem = "\"Plan \\\"A\\\" \\\\ \x82\\t\\u2713\\uD83D\\uDE00\"";
  const std::string& line = lines[0];
  const std::string title = line.substr(line.find('"'));
  // A program started with a console of its own (CREATE_NO_WINDOW) has the OEM code page
  // as the console's.
  EXPECT_EQ(title, oem) << line;
  EXPECT_EQ(line.rfind(Hex8(frame) + "  docked    history none", 0), 0u) << line;

  const ProgramRun json = Query({"--list", "--json"});
  EXPECT_EQ(json.exitCode, 0u) << json.errors;
  const std::vector<std::string> jsonLines = Lines(json.output);
  ASSERT_EQ(jsonLines.size(), 3u) << json.output;
  EXPECT_EQ(jsonLines[1],
            " {\"window\": \"" + Hex8(frame) +
                "\", \"handle\": " + std::to_string(Handle(frame)) +
                ", \"layout\": \"docked\", \"history\": \"none\", \"length\": "
                "null, \"process\": " +
                std::to_string(GetCurrentProcessId()) + ", \"program\": " +
                "\"massprop_query_test.exe\", \"title\": " + utf8 + "}");
  DestroyWindow(frame);
}

// A copy of the program in a folder of its own, where massprop.dll is missing or broken,
// run from the build folder that does hold massprop.dll: only its own folder counts.
class MassPropQueryAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    folder_ = std::wstring(temp) + L"massprop-query-alone-" +
              std::to_wstring(GetCurrentProcessId()) + L"\\";
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    program_ = folder_ + L"" MASSPROP_QUERY_FILE;
    ASSERT_TRUE(CopyFileW((ProgramFolder() + L"" MASSPROP_QUERY_FILE).c_str(),
                          program_.c_str(), TRUE));
  }
  void TearDown() override {
    DeleteFileW(program_.c_str());
    DeleteFileW((folder_ + L"" MASSPROP_DLL_FILE).c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  void ExpectUnusable(const char* reason) {
    const ProgramRun run = Query({"3"}, program_, ProgramFolder());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find(reason), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("massprop-query-alone-"), std::string::npos)
        << "names the path it tried: " << run.errors;
    // The system's text for 193 is "Bad EXE format for %1.": the insert is filled.
    EXPECT_EQ(run.errors.find('%'), std::string::npos) << run.errors;
  }
  std::wstring folder_;
  std::wstring program_;
};

TEST_F(MassPropQueryAlone, ReportsAMissingLibrary) { ExpectUnusable("cannot load"); }

TEST_F(MassPropQueryAlone, ExplainsAndThenReportsAMissingLibrary) {
  // Its status is the one the plain answers would have.
  const ProgramRun run = Query({"--explain", "3"}, program_, ProgramFolder());
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_EQ(run.output.rfind("kind 3: always 3", 0), 0u) << run.output;
  EXPECT_NE(run.errors.find("cannot load"), std::string::npos) << run.errors;
}

TEST_F(MassPropQueryAlone, ReportsAFileThatIsNoLibrary) {
  const std::wstring dll = folder_ + L"" MASSPROP_DLL_FILE;
  const HANDLE file = CreateFileW(dll.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "not a library", 13, &written, nullptr));
  CloseHandle(file);
  ExpectUnusable("cannot load");
}

}  // namespace
