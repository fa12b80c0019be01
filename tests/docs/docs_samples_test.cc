// The C and Node.js samples (kit/examples/, of which the README shows parts), the C ones
// built with the README's lines, run against the sample host in another process: found
// by its title, a part of it, or the handle --list prints, past a window of that title
// without a "Command" bar, they must print the newest values of its history; and for a
// 0 that is no answer, the last error GetMassProp left, with the system's text for it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "common/run_program.h"
#include "common/sample_host_process.h"
#include "testing/windows/sample_histories.h"

namespace {

// What both samples print for TWO_ROUND_HISTORY, whitespace aside.
const std::vector<std::vector<std::string>> kPrinted = {
    {"area", "12.75"}, {"centroid", "x", "-3.5"}, {"volume", "250"}};

std::vector<std::vector<std::string>> Words(const std::string& output) {
  std::vector<std::vector<std::string>> lines(1);
  std::string word;
  for (const char c : output + "\n") {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!word.empty()) lines.back().push_back(word);
      word.clear();
      if (c == '\n' && !lines.back().empty()) lines.emplace_back();
    } else {
      word += c;
    }
  }
  lines.pop_back();
  return lines;
}

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

std::string Hex(HWND hwnd) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX",
                static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hwnd)));
  return text;
}

// A history whose newest area answers, whose centroid label has no number after it, and
// which holds no volume: what a sample prints for it, the system's text of each code
// (as FormatMessage gives it here) after the 0.
const char kReasonHistory[] = "Area Centroid = ?\r\nArea = 4.5\r\n";

std::string SystemText(DWORD code) {
  char text[256];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  return std::string(text, length);
}

std::vector<std::vector<std::string>> ReasonsPrinted() {
  return Words("area 4.5\ncentroid x 0 (error 13: " + SystemText(ERROR_INVALID_DATA) +
               ")\nvolume 0 (error 1168: " + SystemText(ERROR_NOT_FOUND) + ")\n");
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

class DocsSamples : public ::testing::Test {
 protected:
  void SetUp() override {
    SampleHostOptions options;
    options.history = TWO_ROUND_HISTORY;
    ASSERT_TRUE(host_.Start(options)) << host_.error();
    // A window of the same title with no "Command" bar, made after the host and so
    // before it among the top-level windows: a sample that went by the title alone
    // would ask it, and answer 0.
    decoy_ = CreateWindowExA(0, "STATIC", (host_.title() + " (no bar)").c_str(),
                             WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(decoy_, nullptr);
  }
  void TearDown() override { DestroyWindow(decoy_); }
  // The ways a reader names the host: its title, a part of it, and its handle as --list
  // prints it.
  std::vector<std::string> Names() const {
    return {host_.title(), host_.title().substr(3), Hex(host_.frame())};
  }
  SampleHostProcess host_;
  HWND decoy_ = nullptr;
};

TEST_F(DocsSamples, TheCSamplesBuiltWithTheReadmesLines) {
  const std::string kit = MASSPROP_DOCS_KIT;
  const std::vector<std::string> programs = ReadLines(kit + "/programs.txt");
  // Of this build's bitness: through the import library, and the one that loads the DLL
  // itself (the zip's tests build and run clang's, pkg-config's and CMake's too).
  ASSERT_EQ(programs.size(), 2u);
  for (const std::string& program : programs) {
    for (const std::string& name : Names()) {
      SCOPED_TRACE(program + " \"" + name + "\"");
      const ProgramRun run = RunProgram(
          QuoteArgument(Wide(kit + "/" + program)) + L" " + QuoteArgument(Wide(name)),
          60000);
      ASSERT_TRUE(run.finished);
      EXPECT_EQ(run.exitCode, 0u) << run.errors;
      EXPECT_EQ(Words(run.output), kPrinted) << run.output;
    }
    const ProgramRun none =
        RunProgram(QuoteArgument(Wide(kit + "/" + program)) + L" \"No Such Host\"", 60000);
    EXPECT_EQ(none.exitCode, 1u);
    EXPECT_NE(none.errors.find("no window"), std::string::npos) << none.errors;
  }
}

TEST_F(DocsSamples, TheCSamplesSayWhyA0IsNoAnswer) {
  ASSERT_TRUE(host_.SetHistory(kReasonHistory));
  const std::string kit = MASSPROP_DOCS_KIT;
  const std::vector<std::vector<std::string>> printed = ReasonsPrinted();
  ASSERT_FALSE(SystemText(ERROR_NOT_FOUND).empty());
  const std::vector<std::string> programs = ReadLines(kit + "/programs.txt");
  ASSERT_EQ(programs.size(), 2u);
  for (const std::string& program : programs) {
    SCOPED_TRACE(program);
    const ProgramRun run = RunProgram(QuoteArgument(Wide(kit + "/" + program)) + L" " +
                                          QuoteArgument(Wide(Hex(host_.frame()))),
                                      60000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
    EXPECT_EQ(Words(run.output), printed) << run.output;
  }
}

// caller.c asks the kinds it is given of the window it is given, a handle of no window
// too, so that every code of the table can be seen: here those the host's history does
// not decide. (The null window, which finds the first floating bar on the whole desktop,
// is left to the tests that hold the desktop.)
TEST_F(DocsSamples, TheCallerShowsTheCodesOfAnyWindowAndKind) {
  const std::string kit = MASSPROP_DOCS_KIT;
  std::string caller;
  for (const std::string& program : ReadLines(kit + "/programs.txt"))
    if (program.find("loaded") == std::string::npos) caller = program;
  ASSERT_FALSE(caller.empty());
  // A window that has closed: its handle names none.
  const HWND closed = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(closed, nullptr);
  DestroyWindow(closed);
  struct Case {
    std::string window, kinds, printed;
  };
  const Case cases[] = {
      {Hex(host_.frame()), "1 7 4294967295",
       "kind 1 12.75\nkind 7 0 (error 87: " + SystemText(ERROR_INVALID_PARAMETER) +
           ")\nkind 4294967295 0 (error 87: " + SystemText(ERROR_INVALID_PARAMETER) + ")"},
      {Hex(closed), "1 3",
       "kind 1 0 (error 1400: " + SystemText(ERROR_INVALID_WINDOW_HANDLE) + ")\nkind 3 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window + " " + c.kinds);
    const ProgramRun run =
        RunProgram(QuoteArgument(Wide(kit + "/" + caller)) + L" " +
                       QuoteArgument(Wide(c.window)) + L" " + Wide(c.kinds),
                   60000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
    EXPECT_EQ(Words(run.output), Words(c.printed)) << run.output;
  }
}

const std::string kNodeFolder = MASSPROP_NODE_DIR;
const std::string kNodeArch = sizeof(void*) == 8 ? "x64" : "ia32";

// Empty when node.exe and koffi are there; otherwise what is missing.
std::string NodeMissing() {
  for (const std::string& file :
       {kNodeFolder + "/node.exe", kNodeFolder + "/app/node_modules/koffi/package.json"}) {
    if (GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    std::ifstream reason(kNodeFolder + "/unavailable");
    std::string why;
    std::getline(reason, why);
    return "no " + file + (why.empty() ? std::string() : ": " + why);
  }
  return std::string();
}

std::string ReadFile(const std::wstring& path) {
  std::ifstream file(path.c_str());
  return std::string((std::istreambuf_iterator<char>(file)),
                     std::istreambuf_iterator<char>());
}

TEST_F(DocsSamples, TheNodeSampleFromAnotherFolder) {
  const std::string missing = NodeMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  wchar_t temp[MAX_PATH + 1] = {};
  ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
  const std::wstring capture = std::wstring(temp) + L"massprop-docs-" +
                               std::to_wstring(GetCurrentProcessId()) + L".txt";
  // Node.js 22 refuses to start on Windows older than 8.1, and Wine's prefix says
  // Windows 7.
  SetEnvironmentVariableA("NODE_SKIP_PLATFORM_CHECK", "1");
  SetEnvironmentVariableA("NODE_PATH", (kNodeFolder + "/app/node_modules").c_str());
  SetEnvironmentVariableW(L"MASSPROP_CAPTURE", capture.c_str());
  std::vector<std::string> names = Names();
  names.push_back("No Such Host");
  for (const std::string& name : names) {
    SCOPED_TRACE("node massprop.js \"" + name + "\"");
    DeleteFileW(capture.c_str());
    DeleteFileW((capture + L".err").c_str());
    // Started from the temporary folder: the script finds the DLL in the bin/ beside its
    // own folder.
    const ProgramRun run =
        RunProgram(QuoteArgument(Wide(kNodeFolder + "/node.exe")) + L" -r " +
                       QuoteArgument(ProgramFolder() + L"capture_output.js") + L" " +
                       QuoteArgument(Wide(MASSPROP_DOCS_KIT "/examples/massprop.js")) +
                       L" " + QuoteArgument(Wide(name)),
                   120000, temp);
    const std::string output = ReadFile(capture);
    const std::string errors = ReadFile(capture + L".err");
    ASSERT_TRUE(run.finished);
    if (name == "No Such Host") {
      EXPECT_EQ(run.exitCode, 1u);
      EXPECT_NE(errors.find("no window"), std::string::npos) << errors << run.errors;
    } else {
      EXPECT_EQ(run.exitCode, 0u) << errors << run.errors;
      EXPECT_EQ(Words(output), kPrinted) << output << errors << run.errors;
    }
  }
  // And a history that answers only the area: the sample says why the others are 0.
  ASSERT_TRUE(host_.SetHistory(kReasonHistory));
  DeleteFileW(capture.c_str());
  DeleteFileW((capture + L".err").c_str());
  const ProgramRun run =
      RunProgram(QuoteArgument(Wide(kNodeFolder + "/node.exe")) + L" -r " +
                     QuoteArgument(ProgramFolder() + L"capture_output.js") + L" " +
                     QuoteArgument(Wide(MASSPROP_DOCS_KIT "/examples/massprop.js")) + L" " +
                     QuoteArgument(Wide(Hex(host_.frame()))),
                 120000, temp);
  const std::string output = ReadFile(capture);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0u) << ReadFile(capture + L".err") << run.errors;
  EXPECT_EQ(Words(output), ReasonsPrinted()) << output << ReadFile(capture + L".err");
  DeleteFileW(capture.c_str());
  DeleteFileW((capture + L".err").c_str());
}

}  // namespace
