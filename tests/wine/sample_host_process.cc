#include "tests/wine/sample_host_process.h"

#include <string>

namespace {

constexpr ULONG_PTR kReplaceHistory = 1;
constexpr ULONG_PTR kAppendHistory = 2;
constexpr UINT kStallMessage = WM_APP + 1;
// Starting a Wine process can take seconds on a loaded machine.
constexpr DWORD kReadyTimeoutMs = 60000;
// Setting a history of millions of characters takes the host a while.
constexpr UINT kCopyDataTimeoutMs = 60000;

// The folder of this program, where sample-host.exe is built too.
std::string ProgramFolder() {
  char path[MAX_PATH];
  // GetModuleFileNameA: the count copied without the NUL; MAX_PATH when it was cut short.
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::string();
  std::string folder(path, n);
  const std::string::size_type slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

// A name no other host of this or any other test process bears.
std::string UniqueName(const char* prefix) {
  static LONG counter = 0;
  return std::string(prefix) + std::to_string(GetCurrentProcessId()) + "." +
         std::to_string(InterlockedIncrement(&counter));
}

struct WindowQuery {
  DWORD processId;
  const char* className;
  HWND found;
};

BOOL CALLBACK TakeWindowOfProcess(HWND hwnd, LPARAM lParam) {
  auto* query = reinterpret_cast<WindowQuery*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  char name[64];
  // GetClassNameA: the count copied without the NUL, 0 on failure.
  if (pid != query->processId || GetClassNameA(hwnd, name, sizeof name) == 0 ||
      std::string(name) != query->className) {
    return TRUE;
  }
  query->found = hwnd;
  return FALSE;
}

// The top-level window of |className| that belongs to |processId|; other tests' hosts
// may have windows of the same class and title at the same time.
HWND FindTopLevelWindowOf(DWORD processId, const char* className) {
  WindowQuery query = {processId, className, nullptr};
  EnumWindows(TakeWindowOfProcess, reinterpret_cast<LPARAM>(&query));
  return query.found;
}

}  // namespace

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
  // CreateEventA: a manual-reset event, unsignalled; null on failure.
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
  if (!ready) return Fail("cannot create the ready event");

  std::string commandLine = "\"" + ProgramFolder() + "sample-host.exe\" --title \"" + title_ +
                            "\" --ready-event " + eventName;
  if (options.barTitle != "Command") commandLine += " --bar-title \"" + options.barTitle + "\"";
  if (options.floating) commandLine += " --layout floating";
  if (options.plainHistory) commandLine += " --plain-history";
  if (options.wrapLines) commandLine += " --wrap";
  if (!options.historyFile.empty()) commandLine += " --history \"" + options.historyFile + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  // CreateProcessA: may write into the command line, hence a writable copy; FALSE on
  // failure.
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    CloseHandle(ready);
    return Fail("cannot start " + commandLine);
  }
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  processId_ = info.dwProcessId;

  // Ready, or gone before it got there.
  HANDLE waits[2] = {ready, process_};
  const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, kReadyTimeoutMs);
  CloseHandle(ready);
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
  outer_ = floating_ ? FindTopLevelWindowOf(processId_, "Afx:400000:8:10011:0:0") : nullptr;
  HWND barParent = floating_ ? outer_ : frame_;
  if (!frame_ || !barParent) return false;
  // FindWindowExA: the first direct child of that class and title, null when none.
  HWND bar = FindWindowExA(barParent, nullptr, "AfxControlBar42", barTitle_.c_str());
  HWND pane = bar ? FindWindowExA(bar, nullptr, "Afx:400000:8:10011:10:0", "Command") : nullptr;
  history_ = pane ? FindWindowExA(pane, nullptr, "RichEdit20W", nullptr) : nullptr;
  return history_ != nullptr;
}

bool SampleHostProcess::SendCopyData(ULONG_PTR action, const std::string& bytes) const {
  if (!frame_) return false;
  COPYDATASTRUCT data = {};
  data.dwData = action;
  data.cbData = static_cast<DWORD>(bytes.size());
  data.lpData = const_cast<char*>(bytes.data());
  DWORD_PTR answer = 0;
  // SendMessageTimeoutA: nonzero when the host handled the message, its answer in
  // |answer| (TRUE when it took the bytes); 0 on failure or timeout.
  return SendMessageTimeoutA(frame_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                             SMTO_NORMAL, kCopyDataTimeoutMs, &answer) != 0 &&
         answer == TRUE;
}

bool SampleHostProcess::SetHistory(const std::string& bytes) {
  // The host may have put a new history control in the old one's place.
  return SendCopyData(kReplaceHistory, bytes) && FindWindows();
}

bool SampleHostProcess::AppendHistory(const std::string& bytes) {
  return SendCopyData(kAppendHistory, bytes);
}

bool SampleHostProcess::Stall(DWORD ms) const {
  return frame_ && PostMessageA(frame_, kStallMessage, ms, 0);
}

bool SampleHostProcess::Stop(DWORD timeoutMs) {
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
