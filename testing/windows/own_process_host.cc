/*
 * Runs a small window tree and its message loop on a second thread, so that sends from other
 * threads of the process must wait for that thread. Run builds the windows, puts HistoryProc in
 * front of the rich edit's own procedure and sets the event the constructor waits for; after that
 * the knobs reach HistoryProc through atomics.
 */
#include "testing/windows/own_process_host.h"

#include <richedit.h>

#include "host/window_names.h"

namespace {

constexpr UINT kStallOwnHost = WM_APP + 1;
constexpr char kFrameClass[] = "MassPropOwnFrame";
constexpr char kHostProperty[] = "MassPropOwnProcessHost";

OwnProcessHost* HostOf(HWND hwnd) {
  return static_cast<OwnProcessHost*>(GetPropA(hwnd, kHostProperty));
}

}  // namespace

OwnProcessHost::OwnProcessHost(const std::string& history) : historyText_(history) {
  ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  thread_ = std::thread([this] { Run(); });
  WaitForSingleObject(ready_, 30000);
}

OwnProcessHost::~OwnProcessHost() {
  // Posted because only the thread that made a window may destroy it: the default handling of
  // WM_CLOSE destroys the frame, WM_DESTROY posts the quit message, and the loop in Run ends so
  // that the join returns.
  if (frame_) PostMessageA(frame_, WM_CLOSE, 0, 0);
  thread_.join();
  CloseHandle(ready_);
}

bool OwnProcessHost::Stall(DWORD ms) const {
  DWORD_PTR answer = 0;
  return frame_ && SendMessageTimeoutA(frame_, kStallOwnHost, ms, 0, SMTO_NORMAL, INFINITE,
                                       &answer) != 0;
}

LRESULT CALLBACK OwnProcessHost::FrameProc(HWND hwnd, UINT msg, WPARAM wParam,
                                           LPARAM lParam) {
  if (msg == kStallOwnHost) {
    ReplyMessage(0);  // the sender goes on once the stall has begun
    Sleep(static_cast<DWORD>(wParam));
    return 0;
  }
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK OwnProcessHost::HistoryProc(HWND hwnd, UINT msg, WPARAM wParam,
                                             LPARAM lParam) {
  OwnProcessHost* host = HostOf(hwnd);
  // True only while a message sent by another thread is handled, so the host's own sends neither
  // use up a knob nor wait.
  if (InSendMessage()) {
    if (msg == WM_GETTEXT) {
      // The exchange clears the knob as it reads it, so one message is held and the next finds 0.
      const DWORD hold = host->holdNextTextMs_.exchange(0);
      if (hold > 0) Sleep(hold);
      const HWND other = host->sendOnNextText_.exchange(nullptr);
      if (other != nullptr) SendMessageA(other, WM_APP, 0, 0);
    }
    // Read without clearing, unlike the two above: every length message from another thread
    // triggers the send until the knob is set to null.
    const HWND caller = host->sendOnLength_;
    if (msg == WM_GETTEXTLENGTH && caller != nullptr) SendMessageA(caller, WM_APP, 0, 0);
  }
  const LRESULT reported = host->reportedLength_;
  if (msg == WM_GETTEXTLENGTH && reported != 0) return reported;
  return CallWindowProcW(host->richEditProc_, hwnd, msg, wParam, lParam);
}

void OwnProcessHost::Run() {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  // Loading the DLL registers the RichEdit20W class, which the creation of the history below
  // needs.
  LoadLibraryA("riched20.dll");
  const struct {
    const char* name;
    WNDPROC proc;
  } classes[] = {{kFrameClass, FrameProc},
                 {HOST_BAR_CLASS, DefWindowProcA},
                 {HOST_PANE_CLASS, DefWindowProcA}};
  for (const auto& c : classes) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = c.proc;
    wc.hInstance = instance;
    wc.lpszClassName = c.name;
    RegisterClassA(&wc);
  }
  const HWND frame = CreateWindowExA(0, kFrameClass, "own host", WS_OVERLAPPEDWINDOW, 0, 0,
                                     300, 200, nullptr, nullptr, instance, nullptr);
  const HWND bar = CreateWindowExA(0, HOST_BAR_CLASS, HOST_COMMAND_TITLE, WS_CHILD, 0, 0,
                                   300, 200, frame, nullptr, instance, nullptr);
  const HWND pane = CreateWindowExA(0, HOST_PANE_CLASS, HOST_COMMAND_TITLE, WS_CHILD, 0, 0,
                                    300, 200, bar, nullptr, instance, nullptr);
  const HWND history = CreateWindowExW(0, L"RichEdit20W", L"", WS_CHILD | ES_MULTILINE, 0,
                                       0, 300, 200, pane, nullptr, instance, nullptr);
  if (history) {
    // Room for long histories; the rich edit's default is 32,767 characters.
    SendMessageW(history, EM_EXLIMITTEXT, 0, 64 * 1024 * 1024);
    SendMessageA(history, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(historyText_.c_str()));
    // Set before the procedure is swapped, as HistoryProc uses the host it finds here without a
    // null check.
    SetPropA(history, kHostProperty, this);
    richEditProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(history, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HistoryProc)));
  }
  history_ = history;
  frame_ = history ? frame : nullptr;
  // Comes after the plain fields are written, so a constructor woken by it sees the final handles.
  SetEvent(ready_);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
}
