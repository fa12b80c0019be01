#ifndef MASSPROP_COMMON_RUN_PROGRAM_H_
#define MASSPROP_COMMON_RUN_PROGRAM_H_

#include <windows.h>

#include <string>

#include "common/windows_support.h"

/// How a program run by RunProgram ended.
struct ProgramRun {
  bool started = false;   ///< false: CreateProcess failed, nothing ran
  bool finished = false;  ///< false: it overran the time allowed and was terminated
  DWORD exitCode = 0;
  std::string output;  ///< standard output, bytes as written ("\r\n" from text mode)
  std::string errors;  ///< standard error
};

/// Runs |commandLine| (the program's path first, quoted where it holds spaces) with no
/// window and no input, in |workingFolder| (empty: this program's current folder),
/// collects both output streams, and waits at most |timeoutMs| for it to end before it
/// is terminated.
ProgramRun RunProgram(const std::wstring& commandLine, DWORD timeoutMs,
                      const std::wstring& workingFolder = std::wstring());

/// |text| quoted for a Windows command line when it holds a space or a tab.
std::wstring QuoteArgument(const std::wstring& text);

#endif  // MASSPROP_COMMON_RUN_PROGRAM_H_
