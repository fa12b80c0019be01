#ifndef MASSPROP_TESTING_STANDIN_HOST_TREE_H_
#define MASSPROP_TESTING_STANDIN_HOST_TREE_H_
// Host window trees built in the stand-in window system, and readers of its call log.

#include <windows.h>

#include <string>
#include <vector>

#include "host/window_names.h"
#include "testing/standin/window_system.h"

namespace hosttree {

/// The windows of one host; |outer| is null in the docked layout.
struct HostWindows {
  HWND frame;  // the window a caller passes
  HWND outer;  // top-level "Command" window of the floating layout
  HWND bar;
  HWND pane;
  HWND history;  // the rich edit holding the text
};

/// Where a history control may live, seen from the caller: each reaches it another way
/// (a direct call, a send to another thread of our process, a send to another process).
struct OwnerPath {
  const char* name;
  DWORD process;
  DWORD thread;
};
constexpr OwnerPath OWNER_PATHS[] = {
    {"the calling thread", standin::kCallerProcess, standin::kCallerThread},
    {"another thread of the caller", standin::kCallerProcess, standin::kCallerThread + 1},
    {"another process", standin::kHostProcess, standin::kHostThread},
};

/// Bar, pane and history control below |barParent|, the history holding |text|.
inline HostWindows AddBarBelow(HWND barParent, const std::string& text,
                               DWORD processId = standin::kHostProcess,
                               DWORD threadId = standin::kHostThread) {
  HostWindows host{};
  host.bar = standin::AddWindow(barParent, HOST_BAR_CLASS, HOST_COMMAND_TITLE, processId,
                                threadId);
  host.pane = standin::AddWindow(host.bar, HOST_PANE_CLASS, HOST_COMMAND_TITLE, processId,
                                 threadId);
  host.history = standin::AddWindow(host.pane, HOST_HISTORY_CLASS, "", processId, threadId);
  standin::SetText(host.history, text);
  return host;
}

/// The command bar docked in the host's main window.
inline HostWindows AddDockedHost(const std::string& text,
                                 DWORD processId = standin::kHostProcess,
                                 DWORD threadId = standin::kHostThread) {
  const HWND frame =
      standin::AddWindow(nullptr, "AfxFrameOrView42", "Drawing1", processId, threadId);
  HostWindows host = AddBarBelow(frame, text, processId, threadId);
  host.frame = frame;
  return host;
}

/// The command bar floating in the host's top-level "Command" window.
inline HostWindows AddFloatingHost(const std::string& text,
                                   DWORD processId = standin::kHostProcess,
                                   DWORD threadId = standin::kHostThread) {
  const HWND frame =
      standin::AddWindow(nullptr, "AfxFrameOrView42", "Drawing1", processId, threadId);
  const HWND outer = standin::AddWindow(nullptr, HOST_OUTER_CLASS, HOST_COMMAND_TITLE,
                                        processId, threadId);
  HostWindows host = AddBarBelow(outer, text, processId, threadId);
  host.frame = frame;
  host.outer = outer;
  return host;
}

/// One window lookup as the log holds it; "(null)" stands for a null class or title.
struct Lookup {
  std::string function;
  HWND parent;
  HWND childAfter;
  std::string className;
  std::string title;
  bool operator==(const Lookup& o) const {
    return function == o.function && parent == o.parent && childAfter == o.childAfter &&
           className == o.className && title == o.title;
  }
};

inline std::vector<Lookup> Lookups() {
  std::vector<Lookup> lookups;
  for (const standin::Call& call : standin::Log()) {
    if (call.function != "FindWindowA" && call.function != "FindWindowExA") continue;
    lookups.push_back({call.function, call.parent, call.childAfter,
                       call.className.value_or("(null)"), call.title.value_or("(null)")});
  }
  return lookups;
}

/// The messages sent, in order, whichever send function carried them.
inline std::vector<standin::Call> Sends() {
  std::vector<standin::Call> sends;
  for (const standin::Call& call : standin::Log()) {
    if (call.function.rfind("SendMessage", 0) == 0) {
      sends.push_back(call);
    }
  }
  return sends;
}

inline Lookup Bar(HWND parent) {
  return {"FindWindowExA", parent, nullptr, HOST_BAR_CLASS, "Command"};
}
inline Lookup Pane(HWND parent) {
  return {"FindWindowExA", parent, nullptr, HOST_PANE_CLASS, "Command"};
}
inline Lookup History(HWND parent) {
  return {"FindWindowExA", parent, nullptr, HOST_HISTORY_CLASS, "(null)"};
}
/// The first top-level "Command" window, for a null parent.
inline Lookup Outer() {
  return {"FindWindowA", nullptr, nullptr, HOST_OUTER_CLASS, "Command"};
}
/// The next top-level "Command" window after |after| (null: the first), in the walk for
/// the one of the host's process.
inline Lookup OuterAfter(HWND after) {
  return {"FindWindowExA", nullptr, after, HOST_OUTER_CLASS, "Command"};
}

}  // namespace hosttree

#endif  // MASSPROP_TESTING_STANDIN_HOST_TREE_H_
