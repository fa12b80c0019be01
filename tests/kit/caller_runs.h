#ifndef MASSPROP_TESTS_KIT_CALLER_RUNS_H_
#define MASSPROP_TESTS_KIT_CALLER_RUNS_H_

#include <cstdint>
#include <map>
#include <string>

#include "testing/test.h"

/// The callers built beside this program from the same source by three toolchains: gcc
/// and clang for the mingw target through libmassprop.dll.a, clang for the MSVC target
/// through massprop.lib.
extern const char* const kCallerPrograms[3];

/// What one caller run printed: its exit code, its output, and its answers by kind.
struct CallerRun {
  long exitCode;
  std::string output;
  std::map<uint32_t, uint64_t> answers;
};

/// Every kind of the library's list and three that answer 0.0 (0, the first past the
/// list, the largest), as the callers are asked them: decimal, separated by spaces.
std::string CallerKinds();

/// Runs |program| (one of kCallerPrograms) with |argument| (the window, in decimal, or
/// empty for none) and CallerKinds(), and parses its "KIND BITS" lines.
CallerRun RunCaller(const char* program, const std::string& argument);

/// The same for a caller elsewhere, at |path|.
CallerRun RunCallerAt(const std::wstring& path, const std::string& argument);

#endif  // MASSPROP_TESTS_KIT_CALLER_RUNS_H_
