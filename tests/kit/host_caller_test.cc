// Callers of every build against a running sample host, across the process boundary:
// they must all get the answers the host's history holds, bit for bit. A Node.js script
// calling through koffi must get what the C caller gets.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_program.h"
#include "common/sample_host_process.h"
#include "include/massprop.h"
#include "query/kinds.h"
#include "testing/windows/sample_histories.h"
#include "tests/kit/caller_runs.h"

namespace {

// What the callers answer for TWO_ROUND_HISTORY.
const std::map<uint32_t, double> kAnswers = {
    {0, 0.0},
    {MASSPROP_AREA, 12.75},
    {MASSPROP_AREA_CENTROID_X, -3.5},
    {MASSPROP_FIXED_3, 3.0},
    {MASSPROP_VOLUME, 250.0},
    {MASSPROP_FIXED_5, 5.0},
    {MASSPROP_FIXED_6, 6.0},
    {FIRST_UNKNOWN_KIND, 0.0},
    {4294967295u, 0.0},
};

TEST(HostCallers, EveryBuildGetsTheNewestAnswers) {
  SampleHostOptions options;
  options.history = TWO_ROUND_HISTORY;
  SampleHostProcess host;
  ASSERT_TRUE(host.Start(options)) << host.error();

  std::map<uint32_t, uint64_t> expected;
  for (const auto& [kind, answer] : kAnswers) {
    expected[kind] = Bits(answer);
    // This program itself calls through libmassprop.dll.a (libmassprop64.dll.a), declared
    // by the header.
    EXPECT_EQ(Bits(GetMassProp(host.frame(), kind)), expected[kind]) << "kind " << kind;
  }
  const std::string window =
      std::to_string(static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(host.frame())));
  for (const char* program : kCallerPrograms) {
    const CallerRun run = RunCaller(program, window);
    EXPECT_EQ(run.exitCode, 0) << program << " printed:\n" << run.output;
    EXPECT_EQ(run.answers, expected) << program << " printed:\n" << run.output;
  }
  EXPECT_TRUE(host.Stop());
}

// Node.js for Windows and its node_modules with koffi, where ./dev puts them
// (MASSPROP_NODE_DIR, a path for this program).
const std::string kNodeFolder = MASSPROP_NODE_DIR;
// Node.js's name for the bitness of this program, and so of the DLL it loads.
const std::string kNodeArch = sizeof(void*) == 8 ? "x64" : "ia32";
const std::string kNodeProgram = kNodeFolder + "/node.exe";
const std::string kNodeModules = kNodeFolder + "/app/node_modules";

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Empty when node.exe and both koffi packages are there; otherwise what is missing, and
// why ./dev could not fetch it when it said so.
std::string NodeMissing() {
  for (const std::string& file : {kNodeProgram, kNodeModules + "/koffi/package.json",
                                  kNodeModules + "/@koromix/koffi-win32-" + kNodeArch +
                                      "/win32_" + kNodeArch + "/koffi.node"}) {
    if (FileExists(file)) continue;
    std::ifstream reason(kNodeFolder + "/unavailable");
    std::string why;
    std::getline(reason, why);
    return "no " + file + ": " +
           (why.empty() ? "./dev build or ./dev test fetches Node.js and koffi with npm"
                        : "./dev could not fetch it: " + why);
  }
  return std::string();
}

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

std::string Decimal(HWND hwnd) {
  return std::to_string(static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hwnd)));
}

TEST(HostCallers, NodeScriptThroughKoffiGetsTheCCallersBits) {
  const std::string missing = NodeMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;

  SampleHostOptions options;
  options.history = TWO_ROUND_HISTORY;
  SampleHostProcess host;
  ASSERT_TRUE(host.Start(options)) << host.error();
  // A handle that names no window any more.
  HWND gone = CreateWindowExA(0, "STATIC", "gone", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);

  // The host's window, null and the handle of no window; "0" stands for null. The host is
  // docked, so that a null parent finds no history (ctest keeps floating hosts away:
  // RESOURCE_LOCK wine_desktop), nor does a window that is gone: only the fixed kinds
  // answer.
  const std::vector<std::string> windows = {Decimal(host.frame()), "0", Decimal(gone)};
  std::map<uint32_t, uint64_t> newest, fixedOnly;
  for (const auto& [kind, answer] : kAnswers) {
    newest[kind] = Bits(answer);
    const KindInfo* known = FindKind(kind);
    const bool fixed = known != nullptr && known->label == nullptr;
    fixedOnly[kind] = Bits(fixed ? answer : 0.0);
  }
  std::map<std::string, std::map<uint32_t, uint64_t>> expected = {
      {windows[0], newest}, {"0", fixedOnly}, {windows[2], fixedOnly}};
  for (const std::string& window : windows) {
    const CallerRun run = RunCaller("kit_c_caller.exe", window == "0" ? "" : window);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.answers, expected[window]) << "C caller, window " << window << ":\n"
                                             << run.output;
  }

  wchar_t temp[MAX_PATH + 1] = {};
  ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
  const std::wstring output = std::wstring(temp) + L"massprop-node-" +
                              std::to_wstring(GetCurrentProcessId()) + L".txt";
  DeleteFileW(output.c_str());
  // Node.js 22 refuses to start on Windows older than 8.1, and Wine's prefix says
  // Windows 7.
  SetEnvironmentVariableA("NODE_SKIP_PLATFORM_CHECK", "1");
  SetEnvironmentVariableA("NODE_PATH", kNodeModules.c_str());
  std::string kinds = CallerKinds();
  std::replace(kinds.begin(), kinds.end(), ' ', ',');
  std::wstring line = QuoteArgument(Wide(kNodeProgram)) + L" " +
                      QuoteArgument(ProgramFolder() + L"node_caller.js") + L" " +
                      QuoteArgument(ProgramFolder() + L"" MASSPROP_DLL_NAME) + L" " +
                      QuoteArgument(output) + L" " + Wide(kinds);
  for (const std::string& window : windows) line += L" " + Wide(window);
  // Node.js takes seconds to start under Wine on a loaded machine.
  const ULONGLONG started = GetTickCount64();
  const ProgramRun ran = RunProgram(line, 120000);
  const ULONGLONG tookMs = GetTickCount64() - started;
  std::ifstream file(output.c_str());
  const std::string written((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
  file.close();
  DeleteFileW(output.c_str());
  ASSERT_TRUE(ran.finished);
  EXPECT_EQ(ran.exitCode, 0u) << ran.errors;
  ASSERT_NE(written, "") << "node.exe wrote no answers; its errors:\n" << ran.errors;
  EXPECT_EQ(written.find("error: "), std::string::npos) << written;

  std::istringstream lines(written);
  std::string runtime;
  std::getline(lines, runtime);
  EXPECT_NE(runtime.find(" " + kNodeArch + " koffi "), std::string::npos) << runtime;
  std::cout << "[          ] " << runtime << ", " << tookMs << " ms for the script\n";
  std::map<std::string, std::map<uint32_t, uint64_t>> answers;
  std::string window;
  uint32_t kind;
  uint64_t bits;
  while (lines >> window >> std::dec >> kind >> std::hex >> bits)
    answers[window][kind] = bits;
  for (const std::string& w : windows) {
    EXPECT_EQ(answers[w], expected[w]) << "window " << w << "; node.exe wrote:\n"
                                       << written;
  }
  EXPECT_TRUE(host.Stop());
}

// The folder where kit_zip_consumer_build unpacked the kit's zip and built the consumers
// from it: the build's own, or MASSPROP_KIT_ZIP_WORK's (a Unix path), which a run beside
// another of the same tree sets.
std::string ZipWork() {
  char folder[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableA("MASSPROP_KIT_ZIP_WORK", folder, sizeof folder);
  if (n == 0 || n >= sizeof folder) return MASSPROP_KIT_ZIP_WORK;
  return std::string("Z:") + folder;  // Wine's drive Z: is the root of the file system
}

const std::string kZipWork = ZipWork();
const std::string kZipKit = kZipWork + "/unpacked/" MASSPROP_KIT_NAME;

// The newest answers of the zip's examples/sample-session.txt.
const std::map<uint32_t, double> kSessionAnswers = {
    {0, 0.0},
    {MASSPROP_AREA, 7.0625},
    {MASSPROP_AREA_CENTROID_X, 0.5},
    {MASSPROP_FIXED_3, 3.0},
    {MASSPROP_VOLUME, 150.0},
    {MASSPROP_FIXED_5, 5.0},
    {MASSPROP_FIXED_6, 6.0},
    {FIRST_UNKNOWN_KIND, 0.0},
    {4294967295u, 0.0},
};

TEST(HostCallers, ZipConsumersAndQueryToolAnswerTheZipsSession) {
  const std::string consumers = kZipWork + "/consumer/";
  // Its fixture, kit_zip_consumer_build, makes them: without them nothing is tried.
  ASSERT_TRUE(FileExists(consumers + "consumer.exe"))
      << "no " << consumers << "consumer.exe: kit_zip_consumer_build makes it";

  SampleHostOptions options;
  options.historyFile = kZipKit + "/examples/sample-session.txt";
  SampleHostProcess host;
  ASSERT_TRUE(host.Start(options)) << host.error();
  std::map<uint32_t, uint64_t> expected;
  for (const auto& [kind, answer] : kSessionAnswers) expected[kind] = Bits(answer);

  // Built by CMake from the package with mingw gcc and with clang for the MSVC target,
  // each beside the DLL its build copied there, by hand from pkg-config's flags, and
  // through an import library made from the kit's module definition.
  for (const char* program :
       {"consumer/consumer.exe", "msvc-consumer/consumer.exe",
        "consumer/pkg_config_consumer.exe", "consumer/def_consumer.exe"}) {
    const CallerRun run =
        RunCallerAt(Wide(kZipWork + "/" + program), Decimal(host.frame()));
    EXPECT_EQ(run.exitCode, 0) << program << " printed:\n" << run.output;
    EXPECT_EQ(run.answers, expected) << program << " printed:\n" << run.output;
  }

  // What the zip's README has a user try first: its massprop-query.exe, which loads the
  // zip's massprop.dll from its own folder (massprop-query64.exe and massprop64.dll in
  // the win64 build).
  const ProgramRun ran =
      RunProgram(QuoteArgument(Wide(kZipKit + "/bin/" MASSPROP_QUERY_FILE)) +
                     L" --window " + Wide(Decimal(host.frame())) + L" 1 2 4",
                 30000);
  ASSERT_TRUE(ran.finished);
  EXPECT_EQ(ran.exitCode, 0u) << ran.errors;
  std::istringstream printed(ran.output);
  std::vector<double> answers;
  for (double answer; printed >> answer;) answers.push_back(answer);
  EXPECT_EQ(answers, (std::vector<double>{7.0625, 0.5, 150.0})) << ran.output;
  EXPECT_TRUE(host.Stop());
}

// The consumers whose builds added the source tree with FetchContent, each beside the DLL
// its build copied there: kit_subproject_build makes the one whose toolchain file sets
// CMAKE_SYSTEM_PROCESSOR, kit_subproject_build_no_processor the one whose file does not.
const std::string kSubprojectConsumers[] = {
    MASSPROP_SUBPROJECT_WORK "/build/consumer.exe",
    MASSPROP_SUBPROJECT_WORK "_no_processor/build/consumer.exe",
};

TEST(HostCallers, SubprojectConsumersAnswerTheSession) {
  for (const std::string& consumer : kSubprojectConsumers) {
    ASSERT_TRUE(FileExists(consumer))
        << "no " << consumer << ": kit_subproject_build makes it";
  }
  SampleHostOptions options;
  options.historyFile = MASSPROP_SAMPLE_SESSION;
  SampleHostProcess host;
  ASSERT_TRUE(host.Start(options)) << host.error();
  std::map<uint32_t, uint64_t> expected;
  for (const auto& [kind, answer] : kSessionAnswers) expected[kind] = Bits(answer);
  for (const std::string& consumer : kSubprojectConsumers) {
    const CallerRun run = RunCallerAt(Wide(consumer), Decimal(host.frame()));
    EXPECT_EQ(run.exitCode, 0) << consumer << ":\n" << run.output;
    EXPECT_EQ(run.answers, expected) << consumer << ":\n" << run.output;
  }
  EXPECT_TRUE(host.Stop());
}

}  // namespace
