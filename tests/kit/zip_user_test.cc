// The kit's zip as a user has it, from its files alone: the "Try it" lines of its README
// run as they stand through cmd in the kit's folder, which start the kit's sample host;
// then, against that host, every program the README's build lines made
// (kit_zip_consumer_build ran them) and every Node.js sample in examples/, with no
// argument, by the host's title and by the handle --list printed.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/run_program.h"

namespace {

// The unpacked kit, and the programs its README's build lines made, relative to it.
const std::string kKit = MASSPROP_KIT_ZIP_WORK "/unpacked/" MASSPROP_KIT_NAME;
const std::string kPrograms = MASSPROP_KIT_ZIP_WORK "/programs.txt";
// The kit's sample host and query tool that this run tries, as file names in bin/.
const std::string kHostProgram = MASSPROP_KIT_HOST_PROGRAM;
const std::string kQueryProgram = MASSPROP_KIT_QUERY_PROGRAM;
const char kHostTitle[] = "MassProp Sample Host";
const char kHostClass[] = "MassPropSampleFrame";

// What every sample prints for the zip's examples/sample-session.txt, whitespace aside.
const std::vector<std::vector<std::string>> kPrinted = {
    {"area", "7.0625"}, {"centroid", "x", "0.5"}, {"volume", "150"}};

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)),
                     std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text + "\n") {
    if (c == '\n') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  return lines;
}

std::vector<std::vector<std::string>> Words(const std::string& output) {
  std::vector<std::vector<std::string>> words;
  for (const std::string& line : Lines(output)) {
    std::vector<std::string> these;
    std::string word;
    for (const char c : line + " ") {
      if (c == ' ' || c == '\t') {
        if (!word.empty()) these.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
    if (!these.empty()) words.push_back(these);
  }
  return words;
}

// The lines of the fenced block after |marker| in the kit's README.
std::vector<std::string> ReadmeBlock(const std::string& marker) {
  const std::string page = ReadFile(kKit + "/README.md");
  const size_t at = page.find(marker);
  if (at == std::string::npos) return {};
  const size_t open = page.find("\n```", at);
  const size_t body = page.find('\n', open + 1);
  const size_t close = page.find("\n```", body);
  if (open == std::string::npos || body == std::string::npos || close == std::string::npos)
    return {};
  return Lines(page.substr(body + 1, close - body));
}

// |line| with the README's sample host and query tool replaced by the ones this run
// tries, as the README tells a user of a Windows without 32-bit support to do.
std::string ForThisRun(std::string line) {
  const std::string queryStem = kQueryProgram.substr(0, kQueryProgram.rfind(".exe"));
  const std::pair<std::string, std::string> kNames[] = {
      {"bin\\sample-host.exe", "bin\\" + kHostProgram},
      {"bin\\massprop-query", "bin\\" + queryStem}};
  for (const auto& [from, to] : kNames) {
    const size_t at = line.find(from);
    if (at != std::string::npos) line.replace(at, from.size(), to);
  }
  return line;
}

// cmd /c |line| in the kit's folder, as a user types it there.
ProgramRun Cmd(const std::string& line) {
  return RunProgram(L"cmd /c " + Wide(line), 60000, Wide(kKit));
}

// cmd /c |line| for a line that starts a program which outlives it: nothing of this
// program's is inherited, so that no pipe stays open behind the host.
bool CmdStarting(const std::string& line) {
  std::wstring command = L"cmd /c " + Wide(line);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                      nullptr, Wide(kKit).c_str(), &startup, &process))
    return false;
  const bool ended = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return ended && status == 0;
}

// Closes every sample host the kit started, as a user closes its window, and waits for
// each to end.
void CloseKitHosts() {
  for (HWND frame; (frame = FindWindowA(kHostClass, kHostTitle)) != nullptr;) {
    DWORD processId = 0;
    GetWindowThreadProcessId(frame, &processId);
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId);
    PostMessageA(frame, WM_CLOSE, 0, 0);
    if (process == nullptr) return;
    if (WaitForSingleObject(process, 20000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
    WaitForSingleObject(process, 20000);
    CloseHandle(process);
  }
}

// The "Try it" lines, run in SetUp: the host they start stays up for the test.
class ZipAsAUser : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(GetFileAttributesA((kKit + "/README.md").c_str()), INVALID_FILE_ATTRIBUTES)
        << "no " << kKit << ": kit_zip_consumer_build unpacks the zip";
    ASSERT_EQ(FindWindowA(kHostClass, kHostTitle), nullptr)
        << "a sample host titled \"" << kHostTitle << "\" is up already";
    tryIt_ = ReadmeBlock("<!-- try-it -->");
    ASSERT_EQ(tryIt_.size(), 3u) << "the README's \"Try it\" lines";
    for (const std::string& written : tryIt_) {
      const std::string line = ForThisRun(written);
      SCOPED_TRACE(line);
      if (line.rfind("start ", 0) == 0) {
        ASSERT_TRUE(CmdStarting(line));
        continue;
      }
      ProgramRun run = Cmd(line);
      // The README: when the list says no host runs, the host's window is not up yet,
      // and the list is asked again.
      if (line.find("--list") != std::string::npos) {
        for (int again = 0; again < 120 && run.exitCode == 3; ++again) {
          EXPECT_EQ(run.output, "");
          EXPECT_NE(run.errors.find("no running host found"), std::string::npos)
              << run.errors;
          Sleep(500);
          run = Cmd(line);
        }
        list_ = run;
      } else {
        query_ = run;
      }
    }
    const std::vector<std::string> listed = Lines(list_.output);
    ASSERT_EQ(listed.size(), 1u) << list_.output << list_.errors;
    handle_ = listed[0].substr(0, listed[0].find(' '));
  }
  void TearDown() override { CloseKitHosts(); }

  std::vector<std::string> tryIt_;
  ProgramRun list_;
  ProgramRun query_;
  std::string handle_;  // the host's window as --list writes it
};

TEST_F(ZipAsAUser, TryItAndEveryProgramOfTheBuildLines) {
  EXPECT_EQ(list_.exitCode, 0u) << list_.errors;
  const std::string listed = Lines(list_.output)[0];
  EXPECT_NE(listed.find("(" + kHostProgram + ")"), std::string::npos) << listed;
  EXPECT_EQ(listed.substr(listed.find('"')), "\"" + std::string(kHostTitle) + "\"")
      << listed;
  EXPECT_EQ(query_.exitCode, 0u) << query_.errors;
  EXPECT_EQ(Lines(query_.output), (std::vector<std::string>{"7.0625", "0.5", "150"}))
      << query_.output << query_.errors;

  const std::vector<std::string> programs = Lines(ReadFile(kPrograms));
  // Of this bitness: gcc's, g++'s (the C sample as C++, which must start with no GCC
  // run-time DLL beside it), clang's and pkg-config's caller, the one that loads the DLL
  // itself, and both of each CMake build.
  EXPECT_EQ(programs.size(), 9u) << ReadFile(kPrograms);
  for (const std::string& program : programs) {
    const std::wstring path = QuoteArgument(Wide(kKit + "/" + program));
    for (const std::string& argument : {std::string(), std::string(kHostTitle), handle_}) {
      SCOPED_TRACE(program + " " + argument);
      const ProgramRun run =
          RunProgram(path + (argument.empty() ? L"" : L" " + QuoteArgument(Wide(argument))),
                     60000, Wide(kKit));
      ASSERT_TRUE(run.finished);
      EXPECT_EQ(run.exitCode, 0u) << run.errors;
      EXPECT_EQ(Words(run.output), kPrinted) << run.output << run.errors;
    }
    const ProgramRun none = RunProgram(path + L" \"No Such Host\"", 60000, Wide(kKit));
    EXPECT_EQ(none.exitCode, 1u) << program;
    EXPECT_NE(none.errors.find("no window \"No Such Host\""), std::string::npos)
        << program << ": " << none.errors;
  }
}

const std::string kNodeFolder = MASSPROP_NODE_DIR;

TEST_F(ZipAsAUser, EveryNodeSample) {
  for (const std::string& file :
       {kNodeFolder + "/node.exe", kNodeFolder + "/app/node_modules/koffi/package.json"}) {
    if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
      const std::string why = ReadFile(kNodeFolder + "/unavailable");
      GTEST_SKIP() << "no " << file << (why.empty() ? "" : ": " + why);
    }
  }
  std::vector<std::string> samples;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((kKit + "/examples/*.js").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE) << "no Node.js sample in examples/";
  do {
    samples.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);

  char temp[MAX_PATH + 1] = {};
  ASSERT_NE(GetTempPathA(MAX_PATH + 1, temp), 0u);
  const std::string capture = std::string(temp) + "massprop-zip-node-" +
                              std::to_string(GetCurrentProcessId()) + ".txt";
  // Node.js 22 refuses to start on Windows older than 8.1, and Wine's prefix says
  // Windows 7; "npm install koffi" would put koffi in examples/node_modules.
  SetEnvironmentVariableA("NODE_SKIP_PLATFORM_CHECK", "1");
  SetEnvironmentVariableA("NODE_PATH", (kNodeFolder + "/app/node_modules").c_str());
  SetEnvironmentVariableA("MASSPROP_CAPTURE", capture.c_str());
  for (const std::string& sample : samples) {
    for (const std::string& argument :
         {std::string(), std::string(kHostTitle), handle_, std::string("No Such Host")}) {
      SCOPED_TRACE("node examples\\" + sample + " " + argument);
      DeleteFileA(capture.c_str());
      DeleteFileA((capture + ".err").c_str());
      // What Windows programs print does not come through reliably under Wine: the
      // sample's output goes to a file instead, the sample itself as it stands.
      const ProgramRun run =
          RunProgram(QuoteArgument(Wide(kNodeFolder + "/node.exe")) + L" -r " +
                         QuoteArgument(ProgramFolder() + L"capture_output.js") +
                         L" examples\\" + Wide(sample) +
                         (argument.empty() ? L"" : L" " + QuoteArgument(Wide(argument))),
                     120000, Wide(kKit));
      const std::string output = ReadFile(capture);
      const std::string errors = ReadFile(capture + ".err");
      ASSERT_TRUE(run.finished);
      if (argument == "No Such Host") {
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_NE(errors.find("no window \"No Such Host\""), std::string::npos) << errors;
      } else {
        EXPECT_EQ(run.exitCode, 0u) << errors << run.errors;
        EXPECT_EQ(Words(output), kPrinted) << output << errors << run.errors;
      }
    }
  }
  DeleteFileA(capture.c_str());
  DeleteFileA((capture + ".err").c_str());
}

}  // namespace
