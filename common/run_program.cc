#include "common/run_program.h"

#include <cstdio>
#include <thread>
#include <vector>

#include "common/windows_support.h"

namespace {

// Reads |pipe| to its end, which comes when every write handle is closed: the child's
// own when it exits, ours right after CreateProcess.
void Drain(HANDLE pipe, std::string* text) {
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0)
    text->append(chunk, got);
}

struct Pipe {
  UniqueHandle read;
  UniqueHandle write;
  // The write end is inherited by the child; the read end stays ours alone.
  bool Open() {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE r = nullptr, w = nullptr;
    const bool made = CreatePipe(&r, &w, &inherit, 0);
    read.reset(r);
    write.reset(w);
    return made && SetHandleInformation(r, HANDLE_FLAG_INHERIT, 0);
  }
};

// Under a heavy load Wine now and then fails to start a program that is there, with
// ERROR_INTERNAL_ERROR (once in 6 rounds of the suite at a load average of 136): such a
// start is tried again.
constexpr int START_ATTEMPTS = 3;

// A run that did not end by itself says why in the test's output, where a failed check of
// |finished| alone would not: a program that never started, or one that overran.
void Report(const std::wstring& commandLine, const char* what) {
  std::printf("[          ] RunProgram: %ls: %s\n", commandLine.c_str(), what);
  std::fflush(stdout);
}

}  // namespace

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
  startup.hStdOutput = out.write.get();
  startup.hStdError = err.write.get();
  PROCESS_INFORMATION process = {};
  for (int attempt = 1;; ++attempt) {
    // CreateProcessW may write into the command line, so it gets a copy of its own.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    run.started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                       nullptr, workingFolder.empty() ? nullptr : workingFolder.c_str(),
                       &startup, &process) != 0;
    if (run.started) break;
    const DWORD error = GetLastError();
    Report(commandLine, ("not started: " + ErrorText(error)).c_str());
    if (error != ERROR_INTERNAL_ERROR || attempt == START_ATTEMPTS) return run;
  }
  const UniqueHandle child(process.hProcess);
  CloseHandle(process.hThread);
  out.write.reset();
  err.write.reset();

  // A reader per stream, so that a child filling one pipe never waits on the other and
  // a child that hangs still meets the time limit.
  std::thread outputReader(Drain, out.read.get(), &run.output);
  std::thread errorReader(Drain, err.read.get(), &run.errors);
  const ULONGLONG start = GetTickCount64();
  const DWORD waited = WaitForSingleObject(child.get(), timeoutMs);
  if (waited == WAIT_OBJECT_0) {
    run.finished = true;
    GetExitCodeProcess(child.get(), &run.exitCode);
  } else {
    const std::string why =
        waited == WAIT_TIMEOUT ? "timed out" : ErrorText(GetLastError());
    Report(commandLine,
           ("terminated after " + std::to_string(GetTickCount64() - start) + " ms of the " +
            std::to_string(timeoutMs) + " allowed (the wait " + why + ")")
               .c_str());
    TerminateProcess(child.get(), 1);
    WaitForSingleObject(child.get(), INFINITE);
  }
  outputReader.join();
  errorReader.join();
  return run;
}
