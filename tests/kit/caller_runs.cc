#include "tests/kit/caller_runs.h"

#include <windows.h>

#include <cstring>
#include <sstream>

#include "tools/demo/run_program.h"

namespace {

/// The full path of |fileName| in the folder of the running program.
std::wstring BesideThisProgram(const char* fileName) {
  const std::wstring name(fileName, fileName + std::strlen(fileName));  // ASCII names
  wchar_t path[MAX_PATH];
  // Yields the count without the zero; a full buffer means the path was cut.
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return name;
  const std::wstring folder(path, length);
  const size_t slash = folder.find_last_of(L"\\/");
  return slash == std::wstring::npos ? name : folder.substr(0, slash + 1) + name;
}

}  // namespace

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
  const ProgramRun ran =
      RunProgram(QuoteArgument(BesideThisProgram(program)) + L" " +
                     std::wstring(argument.begin(), argument.end()),
                 30000);
  run.exitCode = ran.finished ? static_cast<long>(ran.exitCode) : -1;
  run.output = ran.output;
  std::istringstream lines(run.output);
  uint32_t kind;
  uint64_t bits;
  while (lines >> std::dec >> kind >> std::hex >> bits) run.answers[kind] = bits;
  return run;
}
