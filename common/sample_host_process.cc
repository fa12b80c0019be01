#include "common/sample_host_process.h"

#include <string>

#include "common/sample_host_messages.h"
#include "common/windows_support.h"
#include "host/window_names.h"

namespace {

// Starting a Wine process can take seconds on a loaded machine, and a host that makes
// 1,000 windows first more than a minute.
constexpr DWORD READY_TIMEOUT_MS = 180000;
// Setting a history of millions of characters takes the host a while: more than a minute
// at a load average of 136.
constexpr UINT COPY_DATA_TIMEOUT_MS = 180000;
// Wine's start of a program that is there fails now and then under a heavy load, with
// ERROR_INTERNAL_ERROR (see RunProgram): such a start is tried again.
constexpr int START_ATTEMPTS = 3;

// A name no other host of this or any other test process bears.
std::string UniqueName(const char* prefix) {
  static LONG counter = 0;
  return std::string(prefix) + std::to_string(GetCurrentProcessId()) + "." +
         std::to_string(InterlockedIncrement(&counter));
}

// The top-level window of |className| that belongs to |processId| and, when |childClass|
// is not null, has a child of that class; other tests' hosts may have windows of the same
// class and title at the same time, and a host may have empty ones.
HWND FindTopLevelWindowOf(DWORD processId, const char* className,
                          const char* childClass = nullptr) {
  HWND found = nullptr;
  ForEachTopLevelWindow([&](HWND hwnd) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    char name[64];
    if (pid != processId || GetClassNameA(hwnd, name, sizeof name) == 0 ||
        std::string(name) != className) {
      return true;
    }
    if (childClass != nullptr && !FindWindowExA(hwnd, nullptr, childClass, nullptr))
      return true;
    found = hwnd;
    return false;
  });
  return found;
}

}  // namespace

std::string SampleHostFile() {
  char file[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("MASSPROP_SAMPLE_HOST", file, sizeof file);
  return n > 0 && n < sizeof file ? std::string(file, n) : MASSPROP_SAMPLE_HOST_FILE;
}

SampleHostProcess::~SampleHostProcess() { Stop(); }

bool SampleHostProcess::Fail(const std::string& what) {
  error_ = what + " (error " + std::to_string(GetLastError()) + ")";
  Stop(0);
  return false;
}

bool SampleHostProcess::Start(const SampleHostOptions& options) {
  Stop();
  error_.clear();
  title_ = options.title.empty() ? UniqueName("MassProp Sample Host ") : options.title;
  const std::string eventName = UniqueName("massprop-sample-host-ready-");
  // Manual-reset, unsignalled.
  const UniqueHandle ready(CreateEventA(nullptr, TRUE, FALSE, eventName.c_str()));
  if (!ready) return Fail("cannot create the ready event");

  SampleHostOptions given = options;
  given.title = title_;
  given.readyEvent = eventName;
  std::string commandLine = "\"" + ProgramFolderA() + SampleHostFile() + "\"";
  for (const std::string& argument : SampleHostArguments(given))
    commandLine += " \"" + argument + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // A stop until told: the host waits for a line on its standard input, a pipe of ours,
  // and has no other standard handle.
  HANDLE inputRead = nullptr;
  if (options.stopAnsweringSeconds == 0) {
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    if (!CreatePipe(&inputRead, &input_, &inherited, 0) ||
        !SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0)) {
      return Fail("cannot make the host's input pipe");
    }
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inputRead;
  }
  PROCESS_INFORMATION info = {};
  for (int attempt = 1;; ++attempt) {
    // CreateProcessA may write into the command line, hence a writable copy.
    std::string line = commandLine;
    if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, inputRead != nullptr, 0,
                       nullptr, nullptr, &startup, &info)) {
      if (inputRead != nullptr) CloseHandle(inputRead);
      break;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == START_ATTEMPTS) {
      if (inputRead != nullptr) CloseHandle(inputRead);
      return Fail("cannot start " + commandLine + ": " + ErrorText(error));
    }
  }
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  processId_ = info.dwProcessId;

  // Ready, or gone before it got there.
  HANDLE waits[2] = {ready.get(), process_};
  const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, READY_TIMEOUT_MS);
  if (woken != WAIT_OBJECT_0) return Fail("sample-host did not get ready");
  floating_ = options.floating;
  barTitle_ = options.barTitle;
  if (!FindWindows()) return Fail("sample-host's windows not found");
  if (!options.history.empty() && !SetHistory(options.history)) {
    return Fail("sample-host did not take its history");
  }
  return true;
}

bool SampleHostProcess::FindWindows() {
  frame_ = FindTopLevelWindowOf(processId_, "MassPropSampleFrame");
  outer_ = floating_ ? FindTopLevelWindowOf(processId_, HOST_OUTER_CLASS, HOST_BAR_CLASS)
                     : nullptr;
  HWND barParent = floating_ ? outer_ : frame_;
  if (!frame_ || !barParent) return false;
  HWND bar = FindWindowExA(barParent, nullptr, HOST_BAR_CLASS, barTitle_.c_str());
  HWND pane =
      bar ? FindWindowExA(bar, nullptr, HOST_PANE_CLASS, HOST_COMMAND_TITLE) : nullptr;
  history_ = pane ? FindWindowExA(pane, nullptr, HOST_HISTORY_CLASS, nullptr) : nullptr;
  return history_ != nullptr;
}

bool SampleHostProcess::SendCopyData(ULONG_PTR action, const std::string& bytes) const {
  if (!frame_) return false;
  COPYDATASTRUCT data = {};
  data.dwData = action;
  data.cbData = static_cast<DWORD>(bytes.size());
  data.lpData = const_cast<char*>(bytes.data());
  DWORD_PTR answer = 0;
  // The host answers TRUE when it took the bytes.
  return SendMessageTimeoutA(frame_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                             SMTO_NORMAL, COPY_DATA_TIMEOUT_MS, &answer) != 0 &&
         answer == TRUE;
}

bool SampleHostProcess::SetHistory(const std::string& bytes) {
  // The host may have put a new history control in the old one's place.
  return SendCopyData(SAMPLE_HOST_REPLACE_HISTORY, bytes) && FindWindows();
}

bool SampleHostProcess::AppendHistory(const std::string& bytes) {
  return SendCopyData(SAMPLE_HOST_APPEND_HISTORY, bytes);
}

bool SampleHostProcess::GrowOnNextLength(size_t size) const {
  DWORD_PTR answer = 0;
  return frame_ &&
         SendMessageTimeoutA(frame_, SAMPLE_HOST_GROW_ON_NEXT_LENGTH, size, 0, SMTO_NORMAL,
                             COPY_DATA_TIMEOUT_MS, &answer) != 0 &&
         answer == TRUE;
}

bool SampleHostProcess::Stall(DWORD ms) const {
  DWORD_PTR answer = 0;
  return frame_ && SendMessageTimeoutA(frame_, SAMPLE_HOST_STALL, ms, 0, SMTO_NORMAL,
                                       COPY_DATA_TIMEOUT_MS, &answer) != 0;
}

bool SampleHostProcess::Resume() {
  DWORD written = 0;
  return input_ != nullptr && WriteFile(input_, "\n", 1, &written, nullptr) && written == 1;
}

bool SampleHostProcess::Stop(DWORD timeoutMs) {
  if (input_ != nullptr) {  // its end: a host still stopped answers again
    CloseHandle(input_);
    input_ = nullptr;
  }
  if (!process_) return true;
  // Posted, not sent: a host that does not answer must not hold the test up.
  if (frame_) PostMessageA(frame_, WM_CLOSE, 0, 0);
  bool closed = frame_ && WaitForSingleObject(process_, timeoutMs) == WAIT_OBJECT_0;
  if (!closed) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, 5000);
  }
  CloseHandle(process_);
  process_ = nullptr;
  processId_ = 0;
  frame_ = outer_ = history_ = nullptr;
  return closed;
}
