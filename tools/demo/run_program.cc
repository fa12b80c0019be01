#include "tools/demo/run_program.h"

#include <thread>
#include <vector>

namespace {

// Reads |pipe| to its end, which comes when every write handle is closed: the child's
// own when it exits, ours right after CreateProcess.
void Drain(HANDLE pipe, std::string* text) {
  char chunk[4096];
  DWORD got = 0;
  // ReadFile on a pipe: FALSE with ERROR_BROKEN_PIPE once the writers are gone.
  while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) text->append(chunk, got);
}

struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  ~Pipe() {
    if (read) CloseHandle(read);
    if (write) CloseHandle(write);
  }
  // The write end is inherited by the child; the read end stays ours alone.
  bool Open() {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreatePipe(&read, &write, &inherit, 0) &&
           SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  }
};

}  // namespace

std::wstring ProgramFolder() {
  wchar_t path[4096] = {};
  // GetModuleFileNameW: the count copied without the zero; 0 on failure. A module path
  // is a full path, so it holds a backslash before the name.
  const DWORD n = GetModuleFileNameW(nullptr, path, 4096);
  const std::wstring full(path, n);
  return full.substr(0, full.find_last_of(L'\\') + 1);
}

std::wstring QuoteArgument(const std::wstring& text) {
  if (!text.empty() && text.find_first_of(L" \t\"") == std::wstring::npos) return text;
  // No argument here ends in a backslash or holds a quote, so plain quotes suffice.
  return L"\"" + text + L"\"";
}

ProgramRun RunProgram(const std::wstring& commandLine, DWORD timeoutMs,
                      const std::wstring& workingFolder) {
  ProgramRun run;
  Pipe out, err;
  if (!out.Open() || !err.Open()) return run;

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = out.write;
  startup.hStdError = err.write;
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into the command line, so it gets a copy of its own.
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                      nullptr, workingFolder.empty() ? nullptr : workingFolder.c_str(),
                      &startup, &process))
    return run;
  run.started = true;
  CloseHandle(process.hThread);
  CloseHandle(out.write);
  CloseHandle(err.write);
  out.write = err.write = nullptr;

  // A reader per stream, so that a child filling one pipe never waits on the other and
  // a child that hangs still meets the time limit.
  std::thread outputReader(Drain, out.read, &run.output);
  std::thread errorReader(Drain, err.read, &run.errors);
  // WaitForSingleObject: WAIT_OBJECT_0 once the process has ended, WAIT_TIMEOUT if not.
  if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0) {
    run.finished = true;
    GetExitCodeProcess(process.hProcess, &run.exitCode);
  } else {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  outputReader.join();
  errorReader.join();
  CloseHandle(process.hProcess);
  return run;
}
