// Calls against a host that prints while it is asked: the sample host prints a result
// line right after each length message, before the caller's next message, and drops its
// oldest lines, so that every call's text changes between its two messages. Each answer
// must be the value the host printed in that call: never 0.0, never a number cut short,
// never the one before.

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "common/sample_host_process.h"
#include "testing/windows/mass_prop_library.h"
#include "testing/windows/result_lines.h"

namespace {

struct Printing {
  const char* name;
  size_t length;  // of the history, kept while the host prints
  int calls;
  bool plainHistory;
};

void PrintTo(const Printing& p, std::ostream* out) { *out << p.name; }

class PrintingHostTest : public ::testing::TestWithParam<Printing> {};

TEST_P(PrintingHostTest, EveryAnswerIsAValueTheHostPrinted) {
  const Printing& p = GetParam();
  MassPropLibrary library;
  ASSERT_TRUE(library.loaded());
  // The printed values are N.5 for N = 1, 2, 3...; the history starts with 0.5.
  const std::string start = "Area = 0.5, Perimeter = 1 (start)\r\n";
  SampleHostOptions options;
  options.plainHistory = p.plainHistory;
  options.history = FillerLines(p.length - start.size()) + start;
  options.printOnLength = p.length;
  SampleHostProcess host;
  ASSERT_TRUE(host.Start(options)) << host.error();

  int zeros = 0, foreign = 0, older = 0, changed = 0;
  double last = 0.5;
  const DWORD began = GetTickCount();
  for (int i = 0; i < p.calls; ++i) {
    const double answer = library(host.frame(), 1);
    if (answer == 0.0) {
      ++zeros;
    } else if (answer - std::floor(answer) != 0.5) {
      ++foreign;
      ADD_FAILURE() << "call " << i << " answered " << answer;
    } else if (answer < last) {
      ++older;
    } else {
      changed += answer > last ? 1 : 0;
      last = answer;
    }
  }
  std::printf(
      "[          ] %s: %d calls in %lu ms, %d answers newer than the one before, the "
      "last %.1f; %d zero, %d not printed, %d older\n",
      p.name, p.calls, static_cast<unsigned long>(GetTickCount() - began), changed, last,
      zeros, foreign, older);
  EXPECT_EQ(zeros, 0);
  EXPECT_EQ(foreign, 0);
  EXPECT_EQ(older, 0);
  // The host printed between the messages of every call, and every call saw it.
  EXPECT_EQ(changed, p.calls);
}

INSTANTIATE_TEST_SUITE_P(Histories, PrintingHostTest,
                         ::testing::Values(Printing{"short", 30000, 1000, false},
                                           Printing{"short_plain", 30000, 1000, true},
                                           Printing{"about_the_buffer", 65000, 300, false},
                                           Printing{"long", 200000, 200, false}),
                         [](const ::testing::TestParamInfo<Printing>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
