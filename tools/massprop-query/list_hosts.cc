#include "tools/massprop-query/list_hosts.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "common/windows_support.h"
#include "host/call_budget.h"
#include "host/locate_command_history.h"
#include "host/window_names.h"
#include "tools/massprop-query/script_output.h"

namespace {

constexpr int TEXT_CAPACITY = 1024;

std::wstring WindowTitle(HWND hwnd) {
  wchar_t title[TEXT_CAPACITY] = {};
  // GetWindowTextW: for another process's window the title the window system keeps, no
  // message sent, so a hung host cannot stop the list; cut to fit, zero-terminated.
  GetWindowTextW(hwnd, title, TEXT_CAPACITY);
  return title;
}

// The file name of the process's executable; empty when the process cannot be asked.
std::wstring ProgramOf(DWORD processId) {
  const UniqueHandle process(
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return std::wstring();
  wchar_t path[TEXT_CAPACITY] = {};
  DWORD size = TEXT_CAPACITY;
  if (!QueryFullProcessImageNameW(process.get(), 0, path, &size)) return std::wstring();
  const wchar_t* name = std::wcsrchr(path, L'\\');
  return name != nullptr ? name + 1 : path;
}

// The window a null parent makes massprop.dll look under: "Command" of the outer class.
bool IsFloatingCommandWindow(HWND hwnd) {
  char name[64] = {};
  char title[16] = {};
  // GetWindowTextA on a top-level window of another process reads the kept title, as
  // above.
  return GetClassNameA(hwnd, name, sizeof name) != 0 &&
         std::strcmp(name, HOST_OUTER_CLASS) == 0 &&
         GetWindowTextA(hwnd, title, sizeof title) &&
         std::strcmp(title, HOST_COMMAND_TITLE) == 0;
}

HostEntry DescribeHost(HWND hwnd) {
  HostEntry host;
  host.window = hwnd;
  host.floating = IsFloatingCommandWindow(hwnd);
  GetWindowThreadProcessId(hwnd, &host.processId);
  host.program = ProgramOf(host.processId);
  // A floating bar's window is owned by the host's frame.
  const HWND owner = host.floating ? GetWindow(hwnd, GW_OWNER) : nullptr;
  host.title = WindowTitle(owner != nullptr ? owner : hwnd);
  // The library's own lookup. Where the chain below this window breaks, it goes on to
  // a floating bar of the same process, which is not this window's own.
  const HWND history = LocateCommandHistory(hwnd);
  host.hasHistory = history != nullptr && IsChild(hwnd, history);
  if (!host.hasHistory) return host;
  DWORD_PTR length = 0;
  // The wide form: the 8-bit one makes Wine copy the whole text across once more, with
  // no time limit. Nonzero when answered in time, which is as long as a call of the
  // library may wait; the answer counts characters.
  host.lengthKnown = SendMessageTimeoutW(history, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG,
                                         HISTORY_CALL_BUDGET_MS, &length) != 0;
  if (host.lengthKnown) host.historyLength = static_cast<uint32_t>(length);
  return host;
}

}  // namespace

std::vector<HostEntry> ListHosts() {
  // The windows first, then the questions: no message goes out during the enumeration.
  std::vector<HWND> windows;
  // In Z order, the order FindHostWindow sees.
  ForEachTopLevelWindow([&](HWND hwnd) {
    if (FindWindowExA(hwnd, nullptr, HOST_BAR_CLASS, HOST_COMMAND_TITLE) != nullptr)
      windows.push_back(hwnd);
    return true;
  });
  std::vector<HostEntry> hosts;
  for (const HWND hwnd : windows) hosts.push_back(DescribeHost(hwnd));
  return hosts;
}

std::string FormatHostEntry(const HostEntry& host, UINT codePage) {
  char history[32];
  if (!host.hasHistory) {
    std::snprintf(history, sizeof history, "none");
  } else if (!host.lengthKnown) {
    std::snprintf(history, sizeof history, "unanswered");
  } else {
    std::snprintf(history, sizeof history, "%lu",
                  static_cast<unsigned long>(host.historyLength));
  }
  char head[160];
  std::snprintf(head, sizeof head, "%s  %-8s  history %-10s  process %lu",
                HandleText(host.window).c_str(), host.floating ? "floating" : "docked",
                history, static_cast<unsigned long>(host.processId));
  std::string line = head;
  if (!host.program.empty()) line += " (" + Escaped(host.program, codePage) + ")";
  return line + "  \"" + Escaped(host.title, codePage) + "\"";
}

std::string HostListJson(const std::vector<HostEntry>& hosts) {
  std::string out = "[";
  for (size_t i = 0; i < hosts.size(); ++i) {
    const HostEntry& host = hosts[i];
    const char* history = !host.hasHistory    ? "none"
                          : !host.lengthKnown ? "unanswered"
                                              : "answered";
    out += i > 0 ? ",\n " : "\n ";
    out += "{\"window\": \"" + HandleText(host.window) + "\", \"handle\": " +
           std::to_string(
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(host.window))) +
           ", \"layout\": \"" + (host.floating ? "floating" : "docked") +
           "\", \"history\": \"" + history + "\", \"length\": " +
           (host.hasHistory && host.lengthKnown ? std::to_string(host.historyLength)
                                                : std::string("null")) +
           ", \"process\": " + std::to_string(static_cast<unsigned long>(host.processId)) +
           ", \"program\": " + JsonString(host.program) +
           ", \"title\": " + JsonString(host.title) + "}";
  }
  return out + (hosts.empty() ? "]" : "\n]");
}
