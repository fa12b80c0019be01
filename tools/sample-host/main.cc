// sample-host.exe: a stand-in for the host application, for tests and the demo. It builds,
// in its own process, the window tree that massprop.dll searches and keeps a command
// history in it; it computes nothing.
//
// Its options, its window tree and its exit status: USAGE, which --help prints. At run
// time, for the tests, WM_COPYDATA to the main frame changes the history: dwData 1
// replaces it with the bytes sent, dwData 2 appends them (answer TRUE when done).
// Replacing a history of more than 16,384 characters puts a new rich edit control (a new
// window) in the old one's place, as Wine's control is slow to empty. WM_APP + 1 posted
// to the main frame makes the host stop handling messages for wParam milliseconds, as a
// busy host does. WM_APP + 3 sent to the main frame arms it to print about wParam
// characters right after the next length message that another thread sends its history
// (common/sample_host_messages.h). WM_CLOSE to the main frame ends the program.

#include <richedit.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "common/sample_host_messages.h"
#include "common/sample_host_options.h"
#include "host/window_names.h"
#include "tools/sample-host/history_text.h"
#include "tools/sample-host/plain_history_control.h"

namespace {

constexpr char FRAME_CLASS[] = "MassPropSampleFrame";
// Room for histories of many millions of characters; rich edit's default is 32,767.
constexpr LPARAM HISTORY_TEXT_LIMIT = 64 * 1024 * 1024;
// Histories up to this length are replaced inside the control, longer ones by a new one.
constexpr std::string::size_type CLEAR_IN_PLACE_LIMIT = 16384;

const char USAGE[] =
    "usage: sample-host [--title TEXT] [--bar-title TEXT] [--layout docked|floating]\n"
    "                   [--plain-history [--keep-line-ends]] [--wrap] [--history FILE]\n"
    "                   [--ready-event NAME]\n"
    "                   [--print-on-length SIZE]\n"
    "                   [--empty-command-windows N] [--pane-child CLASS] [--show]\n"
    "                   [--stop-answering SECONDS]\n"
    "       sample-host --help | -h | -? | /?\n"
    "\n"
    "A host with a command history to try massprop.dll on: it builds the window tree the\n"
    "library looks for and keeps the history in it; it computes nothing. The samples\n"
    "find it as massprop-query --list does, by its \"Command\" bar; a text given to\n"
    "them picks the first host whose title contains it.\n"
    "\n"
    "  --title TEXT       the title of the main window (default \"MassProp Sample Host\")\n"
    "  --bar-title TEXT   the title of the command bar (default \"Command\"); with "
    "another\n"
    "                     the host has no command bar that massprop.dll takes\n"
    "  --layout docked    the command bar is a child of the main window (default)\n"
    "  --layout floating  the bar floats in a top-level window of its own, owned by the\n"
    "                     main window: what a null window (NULL, 0, None) finds\n"
    "  --plain-history    the history control is a window class of this program's own\n"
    "                     named \"RichEdit20W\" that answers WM_GETTEXTLENGTH and\n"
    "                     WM_GETTEXT only, instead of riched20.dll's rich edit control\n"
    "  --keep-line-ends   with --plain-history: the control hands its text out with the\n"
    "                     line ends it was given, a lone \"\\n\" or \"\\r\" too; else, "
    "and\n"
    "                     always in the rich edit control, each line end is \"\\r\\n\"\n"
    "  --wrap             the rich edit control wraps long lines at its width\n"
    "  --history FILE     the history to start with: the file's bytes in the ANSI code\n"
    "                     page, \"\\n\" or \"\\r\\n\" line ends (default: empty)\n"
    "  --ready-event NAME sets the named event once every window exists\n"
    "  --print-on-length SIZE\n"
    "                     each time another thread asks the history for its length,\n"
    "                     answer it and then, before that thread's next message, print a\n"
    "                     result line \"... Area = N.5 (N)\" (N = 1, 2, 3...) and drop\n"
    "                     the oldest lines beyond SIZE characters\n"
    "  --empty-command-windows N\n"
    "                     N top-level \"Command\" windows that hold nothing, ahead of the\n"
    "                     others in the window system's order\n"
    "  --pane-child CLASS a window of the system class CLASS (e.g. Static, Edit,\n"
    "                     ScrollBar) titled \"Area = 99.5 (pane child)\" in the pane,\n"
    "                     ahead of the history in the window system's order\n"
    "  --show             show the windows; without it they stay hidden, which the\n"
    "                     library and massprop-query --list do not mind\n"
    "  --stop-answering SECONDS\n"
    "                     once its windows are up, handle no message for SECONDS\n"
    "                     seconds, as a hung host does (0: until Enter is pressed in its\n"
    "                     console), then answer again; a call meanwhile answers 0.0 with\n"
    "                     error 1460 after about 5 s, and massprop-query exits with 4\n"
    "\n"
    "Windows (class \"title\"), docked:\n"
    "  \"MassPropSampleFrame\" \"MassProp Sample Host\" (the main window: pass this one)\n"
    "    \"AfxControlBar42\" \"Command\" (the command bar)\n"
    "      \"Afx:400000:8:10011:10:0\" \"Command\" (its pane)\n"
    "        \"RichEdit20W\" \"\" (the history)\n"
    "floating: the main window has no children, and the top-level window\n"
    "  \"Afx:400000:8:10011:0:0\" \"Command\" holds the same bar, pane and history.\n"
    "\n"
    "Closing the main window ends the program. Exit status 0, or 2 for a bad command\n"
    "line or a failed start.\n";

constexpr char DEFAULT_TITLE[] = "MassProp Sample Host";

struct SampleHost {
  bool plainHistory = false;
  bool keepLineEnds = false;  // the plain control keeps the line ends it is given
  bool wrap = false;
  HWND frame = nullptr;
  HWND outer = nullptr;
  HWND bar = nullptr;
  HWND pane = nullptr;
  HWND history = nullptr;
  HWND paneChild = nullptr;  // another child of the pane, ahead of the history
  std::string text;  // the history as handed out: ANSI bytes, CR LF line ends unless kept
  std::string::size_type printLimit = 0;
  // Printed once, on the next length message, when SAMPLE_HOST_GROW_ON_NEXT_LENGTH armed
  // it.
  std::string::size_type growBy = 0;
  unsigned printed = 0;           // result lines printed on length messages
  WNDPROC historyProc = nullptr;  // the control's own procedure
};

SampleHost g_host;

bool ReadFileBytes(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::wstring ToWide(const std::string& bytes) {
  // The rich edit control keeps wide text; the bytes are in the ANSI code page.
  const int size = static_cast<int>(bytes.size());
  std::wstring wide;
  if (size == 0) return wide;
  const int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  wide.resize(static_cast<std::wstring::size_type>(needed));
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, &wide[0], needed);
  return wide;
}

// Puts |bytes| at the end of the rich edit control's text.
void AppendToRichEdit(const std::string& bytes) {
  const std::wstring wide = ToWide(bytes);
  // A start of -1 drops the selection and leaves the caret at the end; the replacement
  // also goes into a read-only control.
  SendMessageW(g_host.history, EM_SETSEL, static_cast<WPARAM>(-1), -1);
  SendMessageW(g_host.history, EM_REPLACESEL, FALSE,
               reinterpret_cast<LPARAM>(wide.c_str()));
}

HWND CreateHistoryControl(HINSTANCE instance, HWND pane);
void FillParent(HWND child, int top);

// The pane's other child, if any, ahead of the history in the window system's order.
void PutPaneChildFirst() {
  if (g_host.paneChild)
    SetWindowPos(g_host.paneChild, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// |bytes| as the history control hands them out.
std::string HistoryBytes(const std::string& bytes) {
  return g_host.keepLineEnds ? bytes : NormaliseLineEnds(bytes);
}

// Empties the rich edit control, a long text by putting a new control in its place: Wine's
// rich edit takes time that grows with the square of the line count to remove text (about
// 45 seconds for 400,000 characters of short lines), but destroys a window at once.
bool ClearRichEdit(std::string::size_type oldLength) {
  if (oldLength <= CLEAR_IN_PLACE_LIMIT) {
    SendMessageW(g_host.history, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    return true;
  }
  DestroyWindow(g_host.history);
  g_host.history = CreateHistoryControl(GetModuleHandleA(nullptr), g_host.pane);
  if (!g_host.history) return false;
  FillParent(g_host.history, 0);
  PutPaneChildFirst();
  return true;
}

// Makes the control hold g_host.text, of which |added| bytes at the end are new and the
// rest was |oldLength| bytes long before.
bool ShowHistory(bool replaced, std::string::size_type oldLength,
                 const std::string& added) {
  if (g_host.plainHistory) {
    SetPlainHistoryText(g_host.history, g_host.text);
    return true;
  }
  if (replaced && !ClearRichEdit(oldLength)) return false;
  AppendToRichEdit(added);
  return true;
}

// One result line, its length varying with |n|, the number near its end: a copy cut at
// the length that the text had before would end anywhere in it, often in the number.
std::string ResultLine(unsigned n) {
  return "Command: MASSPROP " + std::string(n * 37 % 90, '-') +
         " Area = " + std::to_string(n) + ".5 (" + std::to_string(n) + ")\r\n";
}

// Prints the next result line and drops the oldest lines beyond the limit.
void PrintResultLine() {
  const std::string line = ResultLine(++g_host.printed);
  g_host.text += line;
  std::string::size_type drop = 0;
  int linesDropped = 0;
  while (g_host.text.size() - drop > g_host.printLimit) {
    const std::string::size_type end = g_host.text.find("\r\n", drop);
    if (end == std::string::npos) break;
    drop = end + 2;
    ++linesDropped;
  }
  g_host.text.erase(0, drop);
  if (g_host.plainHistory) {
    SetPlainHistoryText(g_host.history, g_host.text);
    return;
  }
  AppendToRichEdit(line);
  if (drop == 0) return;
  // The rich edit keeps a line end as one character, where its text hands out CR LF.
  const LPARAM chars = static_cast<LPARAM>(drop) - linesDropped;
  SendMessageW(g_host.history, EM_SETSEL, 0, chars);
  SendMessageW(g_host.history, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
}

// Prints about |size| characters: lines without labels, then the next result line.
void PrintLines(std::string::size_type size) {
  const std::string line = ResultLine(++g_host.printed);
  std::string added;
  while (added.size() + line.size() < size) added += "Command: REGEN\r\n";
  added += line;
  g_host.text += added;
  if (g_host.plainHistory) {
    SetPlainHistoryText(g_host.history, g_host.text);
    return;
  }
  AppendToRichEdit(added);
}

// The history control's procedure, in front of its own: it prints on length messages
// from other threads when asked to.
LRESULT CALLBACK PrintingHistoryProc(HWND hwnd, UINT message, WPARAM wParam,
                                     LPARAM lParam) {
  const bool asked = message == WM_GETTEXTLENGTH && InSendMessage();
  const LRESULT answer =
      IsWindowUnicode(hwnd)
          ? CallWindowProcW(g_host.historyProc, hwnd, message, wParam, lParam)
          : CallWindowProcA(g_host.historyProc, hwnd, message, wParam, lParam);
  if (!asked || (g_host.printLimit == 0 && g_host.growBy == 0)) return answer;
  // The asking thread has its answer and goes on, and what it sends next waits until this
  // returns: every read after the length sees the lines printed here. A print posted to
  // the host itself would wait behind that message instead.
  ReplyMessage(answer);
  if (g_host.printLimit > 0) PrintResultLine();
  if (g_host.growBy > 0) {
    PrintLines(g_host.growBy);
    g_host.growBy = 0;
  }
  return answer;
}

// Puts PrintingHistoryProc in front of the control's own procedure, in the control's own
// character set.
void PrintOnLengthMessages(HWND history) {
  const LONG_PTR proc = reinterpret_cast<LONG_PTR>(PrintingHistoryProc);
  g_host.historyProc = reinterpret_cast<WNDPROC>(
      IsWindowUnicode(history) ? SetWindowLongPtrW(history, GWLP_WNDPROC, proc)
                               : SetWindowLongPtrA(history, GWLP_WNDPROC, proc));
}

// Lays each window out to fill its parent's client area below a strip for the title.
void FillParent(HWND child, int top) {
  RECT rc;
  GetClientRect(GetParent(child), &rc);
  MoveWindow(child, 0, top, rc.right, rc.bottom > top ? rc.bottom - top : 0, TRUE);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA: {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (!data || (data->dwData != SAMPLE_HOST_REPLACE_HISTORY &&
                    data->dwData != SAMPLE_HOST_APPEND_HISTORY)) {
        return FALSE;
      }
      const std::string bytes(static_cast<const char*>(data->lpData), data->cbData);
      const bool replace = data->dwData == SAMPLE_HOST_REPLACE_HISTORY;
      const std::string added = HistoryBytes(bytes);
      const std::string::size_type oldLength = g_host.text.size();
      if (replace) g_host.text.clear();
      g_host.text += added;
      return ShowHistory(replace, oldLength, added) ? TRUE : FALSE;
    }
    case SAMPLE_HOST_STALL:
      // The sender learns that the stall has begun; what it sends next waits.
      ReplyMessage(0);
      Sleep(static_cast<DWORD>(wParam));
      return 0;
    case SAMPLE_HOST_GROW_ON_NEXT_LENGTH:
      g_host.growBy = static_cast<std::string::size_type>(wParam);
      return TRUE;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ContainerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    // The bar's and the pane's only child fills them.
    HWND child = GetWindow(hwnd, GW_CHILD);
    if (child) FillParent(child, 0);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool RegisterLocalClass(HINSTANCE instance, const char* name, WNDPROC proc) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = name;
  return RegisterClassA(&wc) != 0;
}

HWND CreateHistoryControl(HINSTANCE instance, HWND pane) {
  const DWORD scrolling = g_host.wrap ? 0 : WS_HSCROLL | ES_AUTOHSCROLL;
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                      ES_READONLY | scrolling;
  HWND hwnd = g_host.plainHistory
                  ? CreateWindowExA(0, "RichEdit20W", "", style, 0, 0, 10, 10, pane,
                                    nullptr, instance, nullptr)
                  : CreateWindowExW(WS_EX_CLIENTEDGE, L"RichEdit20W", L"", style, 0, 0, 10,
                                    10, pane, nullptr, instance, nullptr);
  if (!hwnd) return nullptr;
  PrintOnLengthMessages(hwnd);
  if (g_host.plainHistory) return hwnd;
  SendMessageW(hwnd, EM_EXLIMITTEXT, 0, HISTORY_TEXT_LIMIT);
  // No undo: a history is only ever replaced or added to, never edited.
  SendMessageW(hwnd, EM_SETUNDOLIMIT, 0, 0);
  // A line width of 1 turns word wrap off: each history line is one line of the control;
  // 0 wraps lines at the control's width, each into several display lines.
  SendMessageW(hwnd, EM_SETTARGETDEVICE, 0, g_host.wrap ? 0 : 1);
  return hwnd;
}

bool CreateWindowTree(HINSTANCE instance, const SampleHostOptions& options) {
  if (!RegisterLocalClass(instance, FRAME_CLASS, FrameProc) ||
      !RegisterLocalClass(instance, HOST_OUTER_CLASS, DefWindowProcA) ||
      !RegisterLocalClass(instance, HOST_BAR_CLASS, ContainerProc) ||
      !RegisterLocalClass(instance, HOST_PANE_CLASS, ContainerProc)) {
    return false;
  }
  if (g_host.plainHistory) {
    if (!RegisterPlainHistoryClass(instance)) return false;
  } else if (!LoadLibraryA("riched20.dll")) {  // registers the global "RichEdit20W"
    return false;
  }

  g_host.frame = CreateWindowExA(0, FRAME_CLASS, options.title.c_str(),
                                 WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 640, 480,
                                 nullptr, nullptr, instance, nullptr);
  if (!g_host.frame) return false;
  HWND barParent = g_host.frame;
  if (options.floating) {
    // Owned by the frame: a top-level window that goes when the frame goes.
    g_host.outer =
        CreateWindowExA(WS_EX_TOOLWINDOW, HOST_OUTER_CLASS, HOST_COMMAND_TITLE,
                        WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN, 80, 560,
                        600, 160, g_host.frame, nullptr, instance, nullptr);
    if (!g_host.outer) return false;
    barParent = g_host.outer;
  }
  g_host.bar = CreateWindowExA(0, HOST_BAR_CLASS, options.barTitle.c_str(),
                               WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 10, 10,
                               barParent, nullptr, instance, nullptr);
  g_host.pane = g_host.bar ? CreateWindowExA(0, HOST_PANE_CLASS, HOST_COMMAND_TITLE,
                                             WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                             10, 10, g_host.bar, nullptr, instance, nullptr)
                           : nullptr;
  g_host.history = g_host.pane ? CreateHistoryControl(instance, g_host.pane) : nullptr;
  if (!g_host.history) return false;
  if (!options.paneChild.empty()) {
    g_host.paneChild =
        CreateWindowExA(0, options.paneChild.c_str(), "Area = 99.5 (pane child)", WS_CHILD,
                        0, 0, 10, 10, g_host.pane, nullptr, instance, nullptr);
    if (!g_host.paneChild) return false;
    PutPaneChildFirst();
  }

  // The docked bar takes the lower part of the frame, as a command line does.
  FillParent(g_host.bar, options.floating ? 0 : 280);
  FillParent(g_host.pane, 0);
  FillParent(g_host.history, 0);
  for (int i = 0; i < options.emptyCommandWindows; ++i) {
    if (!CreateWindowExA(WS_EX_TOOLWINDOW, HOST_OUTER_CLASS, HOST_COMMAND_TITLE, WS_POPUP,
                         0, 0, 10, 10, g_host.frame, nullptr, instance, nullptr)) {
      return false;
    }
  }
  if (options.show) {
    ShowWindow(g_host.frame, SW_SHOWNOACTIVATE);
    if (g_host.outer) ShowWindow(g_host.outer, SW_SHOWNOACTIVATE);
  }
  return true;
}

// Handles no message for |seconds| (0: until a line or the end of the standard input), as
// a hung host does: the window system counts the host hung after 5 s of it.
void StopAnswering(long long seconds) {
  if (seconds > 0) {
    std::fprintf(stderr, "sample-host: not answering for %lld s\n", seconds);
    Sleep(static_cast<DWORD>(seconds * 1000));
  } else {
    std::fprintf(stderr, "sample-host: not answering; press Enter here to resume\n");
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    }
  }
  std::fprintf(stderr, "sample-host: answering again\n");
}

}  // namespace

int main(int argc, char** argv) {
  SampleHostOptions options;
  bool help = false;
  if (!ParseSampleHostArguments(argc, argv, &options, &help)) {
    std::fprintf(stderr, "sample-host: a bad command line; try 'sample-host --help'\n");
    return 2;
  }
  if (help) {
    std::fputs(USAGE, stdout);
    return std::fflush(stdout) == 0 ? 0 : 2;
  }
  std::string initial;
  if (!options.historyFile.empty() && !ReadFileBytes(options.historyFile, &initial)) {
    std::fprintf(stderr, "sample-host: cannot read %s\n", options.historyFile.c_str());
    return 2;
  }
  g_host.plainHistory = options.plainHistory;
  g_host.keepLineEnds = options.plainHistory && options.keepLineEnds;
  g_host.wrap = options.wrapLines;
  g_host.printLimit = options.printOnLength;
  if (options.title.empty()) options.title = DEFAULT_TITLE;
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!CreateWindowTree(instance, options)) {
    std::fprintf(stderr, "sample-host: cannot create its windows (error %lu)\n",
                 GetLastError());
    return 2;
  }
  g_host.text = HistoryBytes(initial);
  ShowHistory(false, 0, g_host.text);

  if (!options.readyEvent.empty()) {
    // Opens the event that the starting program made.
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, options.readyEvent.c_str());
    if (!ready) {
      std::fprintf(stderr, "sample-host: cannot open event %s\n",
                   options.readyEvent.c_str());
      return 2;
    }
    SetEvent(ready);
    CloseHandle(ready);
  }
  if (options.stopAnsweringSeconds >= 0) StopAnswering(options.stopAnsweringSeconds);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
