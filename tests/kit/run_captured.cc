#include "tests/kit/run_captured.h"

#include <windows.h>

#include <vector>

std::string BesideThisProgram(const std::string& fileName) {
  char path[MAX_PATH];
  // Yields the count without the NUL; a full buffer means the path was cut.
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return fileName;
  std::string folder(path, length);
  const size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? fileName : folder.substr(0, slash + 1) + fileName;
}

long RunCaptured(const std::string& commandLine, std::string* output,
                 unsigned long timeoutMs) {
  output->clear();
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  // Both ends inheritable at first; the read end is made private below.
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return -1;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  // The child inherits the error mode: no message box waits for a user. (Wine still
  // starts its debugger on a crash; the timeout ends such a child.)
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  PROCESS_INFORMATION process = {};
  // CreateProcessA may write into the command line, so it gets a copy of its own.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &process);
  // Only the child holds the write end now, so reads end when it exits.
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    return -1;
  }
  long exitCode = -1;
  // The output is small enough to wait in the pipe until the child has ended.
  if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0) {
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) exitCode = static_cast<long>(code);
    char chunk[4096];
    DWORD got = 0;
    // FALSE with ERROR_BROKEN_PIPE once everything has been read.
    while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) {
      output->append(chunk, got);
    }
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(readEnd);
  return exitCode;
}
