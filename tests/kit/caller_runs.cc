#include "tests/kit/caller_runs.h"

#include <cstring>
#include <sstream>

#include "tests/kit/run_captured.h"

const char* const kCallerPrograms[3] = {"kit_c_caller.exe", "kit_clang_caller.exe",
                                        "kit_msvc_caller.exe"};

uint64_t BitsOf(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

CallerRun RunCaller(const char* program, const std::string& argument) {
  CallerRun run;
  // Generous for a loaded machine; a caller that crashes under Wine waits on its
  // debugger and is ended here.
  run.exitCode =
      RunCaptured("\"" + BesideThisProgram(program) + "\" " + argument, &run.output, 30000);
  std::istringstream lines(run.output);
  uint32_t kind;
  uint64_t bits;
  while (lines >> std::dec >> kind >> std::hex >> bits) run.answers[kind] = bits;
  return run;
}
