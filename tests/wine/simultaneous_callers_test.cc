// Callers that ask at once, the moment a quiet host wakes: the sample host's plain
// history control sets no timer, so after 5 s in its message loop the window system
// counts its thread as hung until it has fetched its next message. The callers released
// together must all get the host's number, none a 0.0 of the hung test.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "common/sample_host_process.h"
#include "testing/windows/mass_prop_library.h"
#include "testing/windows/result_lines.h"

namespace {

constexpr MassProps kNewest = {7.25, -1.5, 96.125};
// Past the window system's hung threshold of 5 s without a fetched message.
constexpr DWORD kIdleMs = 5600;

struct Answer {
  double value = -1.0;
  DWORD ms = 0;
};

TEST(SimultaneousCallersTest, AllGetTheNumberOfAHostThatWakesFromIdle) {
  MassPropLibrary library;
  ASSERT_TRUE(library.loaded());
  SampleHostOptions options;
  options.plainHistory = true;
  options.history = ResultLines(kNewest, "newest");
  SampleHostProcess host;
  ASSERT_TRUE(host.Start(options)) << host.error();
  ASSERT_EQ(library(host.frame(), 1), kNewest.area);

  const HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(go, nullptr);
  std::vector<Answer> answers(32);
  std::vector<std::thread> callers;
  for (Answer& answer : answers) {
    callers.emplace_back([&library, &host, go, &answer] {
      WaitForSingleObject(go, INFINITE);
      const DWORD start = GetTickCount();
      answer.value = library(host.frame(), 1);
      answer.ms = GetTickCount() - start;
    });
  }
  Sleep(kIdleMs);  // the host idles in its message loop, the callers wait for |go|
  SetEvent(go);
  for (std::thread& caller : callers) caller.join();
  CloseHandle(go);

  int wrong = 0;
  DWORD slowest = 0;
  for (const Answer& answer : answers) {
    wrong += answer.value != kNewest.area ? 1 : 0;
    slowest = answer.ms > slowest ? answer.ms : slowest;
  }
  std::printf(
      "[          ] %s: %d of %u callers at once answered wrong, the slowest in %lu ms\n",
      MASSPROP_DLL_NAME, wrong, static_cast<unsigned>(answers.size()),
      static_cast<unsigned long>(slowest));
  EXPECT_EQ(wrong, 0);
  EXPECT_LE(slowest, 6000u);
}

}  // namespace
