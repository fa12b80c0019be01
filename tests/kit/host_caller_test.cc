// Callers of every build against a running sample host, across the process boundary:
// they must all get the answers the host's history holds, bit for bit.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "include/massprop.h"
#include "tests/kit/caller_runs.h"
#include "tests/wine/sample_host_process.h"

namespace {

// Two rounds of results; only the newest may answer. The last "(" ends every number
// text, so each answer is the number right after its label.
constexpr char kHistory[] =
    "Command: MASSPROP\r\n"
    "Area = 10.5, Perimeter = 13.0 (first)\r\n"
    "Area Centroid = 1.25,2.5 (first)\r\n"
    "Volume = 100 (first)\r\n"
    "Command: MASSPROP\r\n"
    "Area = 12.75, Perimeter = 14.0 (newest)\r\n"
    "Area Centroid = -3.5,4.0 (newest)\r\n"
    "Volume = 2.5E+02 (newest)\r\n"
    "Command: ";

const std::map<uint32_t, double> kAnswers = {
    {0, 0.0},
    {MASSPROP_AREA, 12.75},
    {MASSPROP_AREA_CENTROID_X, -3.5},
    {MASSPROP_FIXED_3, 3.0},
    {MASSPROP_VOLUME, 250.0},
    {MASSPROP_FIXED_5, 5.0},
    {MASSPROP_FIXED_6, 6.0},
    {7, 0.0},
    {4294967295u, 0.0},
};

TEST(HostCallers, EveryBuildGetsTheNewestAnswers) {
  SampleHostOptions options;
  options.history = kHistory;
  SampleHostProcess host;
  ASSERT_TRUE(host.Start(options)) << host.error();

  std::map<uint32_t, uint64_t> expected;
  for (const auto& [kind, answer] : kAnswers) {
    expected[kind] = BitsOf(answer);
    // This program itself calls through libmassprop.dll.a (libmassprop64.dll.a), declared
    // by the header.
    EXPECT_EQ(BitsOf(GetMassProp(host.frame(), kind)), expected[kind]) << "kind " << kind;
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

}  // namespace
