#include "tests/kit/caller_runs.h"

#include <cstring>
#include <sstream>

#include "common/run_program.h"
#include "query/kinds.h"

const char* const kCallerPrograms[3] = {"kit_c_caller.exe", "kit_clang_caller.exe",
                                        "kit_msvc_caller.exe"};

CallerRun RunCaller(const char* program, const std::string& argument) {
  // The callers lie beside this program; names and arguments are ASCII.
  return RunCallerAt(
      ProgramFolder() + std::wstring(program, program + std::strlen(program)), argument);
}

std::string CallerKinds() {
  std::string kinds = "0";
  for (const KindInfo& k : KINDS) kinds += " " + std::to_string(k.number);
  return kinds + " " + std::to_string(FIRST_UNKNOWN_KIND) + " 4294967295";
}

CallerRun RunCallerAt(const std::wstring& path, const std::string& argument) {
  CallerRun run;
  // The window first, "0" for null, then the kinds.
  const std::string arguments = (argument.empty() ? "0" : argument) + " " + CallerKinds();
  // Generous for a loaded machine; a caller that crashes under Wine waits on its
  // debugger and is ended here.
  const ProgramRun ran = RunProgram(
      QuoteArgument(path) + L" " + std::wstring(arguments.begin(), arguments.end()), 30000);
  run.exitCode = ran.finished ? static_cast<long>(ran.exitCode) : -1;
  run.output = ran.output;
  std::istringstream lines(run.output);
  uint32_t kind;
  uint64_t bits;
  while (lines >> std::dec >> kind >> std::hex >> bits) run.answers[kind] = bits;
  return run;
}
