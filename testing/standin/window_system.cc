#include "testing/standin/window_system.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>

namespace standin {
namespace {

// One display line as the rich edit lays it out: |length| characters from |offset| of the
// text; |start| counts each paragraph break as one character, as line indexes do.
struct Line {
  size_t offset;
  size_t length;
  LRESULT start;
  bool endsParagraph;
};

struct Window {
  HWND parent;
  std::string className;
  std::string title;
  DWORD processId;
  DWORD threadId;
  std::string text;
  Behaviour behaviour;
  bool alive;
  // The layout of |text| at |laidOutWrap|, made again after a change (long histories ask
  // for many lines).
  std::vector<Line> lines;
  bool laidOut;
  int32_t laidOutWrap;
};

constexpr uintptr_t kFirstHandle = 0x10000;
constexpr uintptr_t kHandleStep = 4;
constexpr DWORD kClockStart = 0xFFFFF000u;

struct State {
  std::deque<Window> windows;  // stable references while a hook adds windows
  std::vector<Call> log;
  int lateWrites = 0;
  DWORD lastError = 0;
  // Buffers a thread of the caller's process was sent and may still write into: it does
  // so before it answers any later message.
  std::vector<std::pair<DWORD, const void*>> pendingLateWrites;
  bool lateWriteMissed = false;  // a late write found its block freed
  std::set<const void*> liveBlocks;
  // The first handle's index: handles of windows of earlier tests never come back.
  size_t firstIndex = 0;
  // Starts just before GetTickCount wraps, so that every deadline crosses the wrap.
  DWORD now = kClockStart;
  UINT ansiMaxCharSize = 1;
  DWORD lookupMs = 0;
  size_t windowsExamined = 0;
  bool failAllocations = false;
  int liveAllocations = 0;
  size_t largestAllocation = 0;
  size_t stackRoom = 1 << 20;
  bool stackKnown = true;
  bool stackLimitsExported = true;
  NT_TIB tib = {};
};

State& TheState() {
  static State state;
  return state;
}

HWND HandleOf(size_t index) {
  return reinterpret_cast<HWND>(kFirstHandle +
                                kHandleStep * (TheState().firstIndex + index));
}

// The index in TheState().windows of the window |hwnd| names; nullopt for a handle that
// never named a window or no longer does.
std::optional<size_t> IndexOf(HWND hwnd) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(hwnd);
  if (value < kFirstHandle || (value - kFirstHandle) % kHandleStep != 0) {
    return std::nullopt;
  }
  if ((value - kFirstHandle) / kHandleStep < TheState().firstIndex) return std::nullopt;
  const size_t index = (value - kFirstHandle) / kHandleStep - TheState().firstIndex;
  const std::deque<Window>& windows = TheState().windows;
  if (index >= windows.size() || !windows[index].alive) return std::nullopt;
  return index;
}

// The desktop and the message-only root: handles that name no window of the tree.
const HWND kDesktop = reinterpret_cast<HWND>(uintptr_t{0x8000});
const HWND kMessageRoot = reinterpret_cast<HWND>(uintptr_t{0x8004});

// True when a search of |parent|'s children lists |w|: a null parent lists the top-level
// windows and, as under Wine, the message-only ones too.
bool ListedUnder(const Window& w, HWND parent) {
  return w.parent == parent || (parent == nullptr && w.parent == HWND_MESSAGE);
}

// Null for a handle that never named a window or no longer does.
Window* Find(HWND hwnd) {
  const std::optional<size_t> index = IndexOf(hwnd);
  return index ? &TheState().windows[*index] : nullptr;
}

// Class names compare as user32 compares them: letters of either case alike.
bool SameClassName(const std::string& a, const char* b) {
  const auto lower = [](unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
  };
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return i == a.size() && b[i] == '\0';
}

Window& Get(HWND hwnd) {
  Window* window = Find(hwnd);
  if (window == nullptr) std::abort();  // a test scripted a window it never made
  return *window;
}

std::optional<std::string> Optional(LPCSTR text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

const std::vector<Line>& LayOut(Window& window) {
  if (window.laidOut && window.laidOutWrap == window.behaviour.wrapWidth)
    return window.lines;
  std::vector<Line>& lines = window.lines;
  lines.clear();
  const std::string& text = window.text;
  const size_t wrap = window.behaviour.wrapWidth > 0
                          ? static_cast<size_t>(window.behaviour.wrapWidth)
                          : std::string::npos;
  LRESULT index = 0;
  size_t from = 0;
  for (;;) {
    size_t end = text.find("\r\n", from);
    const bool last = end == std::string::npos;
    if (last) end = text.size();
    size_t offset = from;
    do {
      const size_t n = std::min(wrap, end - offset);
      lines.push_back({offset, n, index, offset + n == end});
      index += static_cast<LRESULT>(n);
      offset += n;
    } while (offset < end);
    if (last) break;
    index += 1;  // the paragraph mark
    from = end + 2;
  }
  window.laidOut = true;
  window.laidOutWrap = window.behaviour.wrapWidth;
  return lines;
}

// The line whose span [start, start + length] holds |charIndex|, the later one where
// two touch; lines.size() beyond the text's end.
size_t LineOfChar(const std::vector<Line>& lines, LRESULT charIndex) {
  const Line& last = lines.back();
  if (charIndex > last.start + static_cast<LRESULT>(last.length)) return lines.size();
  const auto after =
      std::upper_bound(lines.begin(), lines.end(), charIndex,
                       [](LRESULT index, const Line& line) { return index < line.start; });
  return static_cast<size_t>(after - lines.begin()) - 1;
}

LRESULT AnswerLineMessage(Window& window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!window.behaviour.answersLineMessages) return 0;
  const std::vector<Line>& lines = LayOut(window);
  const LRESULT count = static_cast<LRESULT>(lines.size());
  const LRESULT arg = static_cast<LRESULT>(wParam);
  switch (msg) {
    case EM_GETLINECOUNT:
      return count;
    case EM_LINEINDEX:
      if (arg == -1) return 0;  // the caret's line; the caret stays at the start
      if (arg < 0 || arg >= count) return -1;
      return lines[static_cast<size_t>(arg)].start;
    case EM_LINELENGTH: {
      if (arg < 0) return 0;  // no selection
      const size_t i = LineOfChar(lines, arg);
      return i < lines.size() ? static_cast<LRESULT>(lines[i].length) : 0;
    }
    case EM_LINEFROMCHAR:
      if (arg < 0) return 0;
      return static_cast<LRESULT>(LineOfChar(lines, arg));
    case EM_GETLINE: {
      if (arg < 0 || arg >= count) return 0;
      char* buffer = reinterpret_cast<char*>(lParam);
      WORD size;
      std::memcpy(&size, buffer, sizeof size);
      // The line, then its paragraph mark as CR (also after the last line), then a zero
      // byte, as far as |size| reaches.
      const Line& line = lines[static_cast<size_t>(arg)];
      size_t n = std::min<size_t>(size, line.length);
      std::memcpy(buffer, window.text.data() + line.offset, n);
      if (line.endsParagraph && n < size) buffer[n++] = '\r';
      if (n < size) buffer[n] = '\0';
      return static_cast<LRESULT>(n);
    }
  }
  return 0;
}

// Code page 932's first bytes of two-byte characters, as GetCPInfo reports them.
constexpr BYTE kDoubleByteLeads[] = {0x81, 0x9F, 0xE0, 0xFC};

bool IsDoubleByteLead(char c) {
  const BYTE byte = static_cast<BYTE>(c);
  return (byte >= kDoubleByteLeads[0] && byte <= kDoubleByteLeads[1]) ||
         (byte >= kDoubleByteLeads[2] && byte <= kDoubleByteLeads[3]);
}

// How many bytes of |text| an 8-bit copy of at most |room| bytes holds: in a double-byte
// code page the window system converts whole characters only, so the copy may end a byte
// short of its room, two short of the buffer.
size_t WholeCharacters(const std::string& text, size_t room) {
  const size_t most = std::min(room, text.size());
  if (TheState().ansiMaxCharSize < 2) return most;
  size_t n = 0;
  while (n < most) {
    const size_t next = n + (IsDoubleByteLead(text[n]) ? 2 : 1);
    if (next > most) break;
    n = next;
  }
  return n;
}

LRESULT Answer(Window& window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (window.behaviour.onMessage) window.behaviour.onMessage(msg, wParam);
  LRESULT own = 0;
  if (window.behaviour.procedure && window.behaviour.procedure(msg, wParam, lParam, &own)) {
    return own;
  }
  switch (msg) {
    case WM_GETTEXTLENGTH:
      if (window.behaviour.reportedLength) return *window.behaviour.reportedLength;
      return static_cast<LRESULT>(window.text.size());
    case WM_GETTEXT: {
      if (wParam == 0) return 0;
      char* buffer = reinterpret_cast<char*>(lParam);
      const size_t n = WholeCharacters(window.text, wParam - 1);
      std::memcpy(buffer, window.text.data(), n);
      buffer[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_GETLINE:
      return AnswerLineMessage(window, msg, wParam, lParam);
  }
  return 0;
}

// EM_GETLINE to a window of another process, as Wine 8 carries it (observed): the size
// in the buffer's first WORD travels as a count of bytes of the control's wide text, so
// only the first half of the size (rounded up) comes back as the line; the other
// characters up to the answer are stale bytes, then a zero byte where the size allows.
// The answer, the count of characters, is right.
LRESULT AnswerGetLineAcrossProcesses(Window& window, WPARAM wParam, LPARAM lParam) {
  char* buffer = reinterpret_cast<char*>(lParam);
  WORD size;
  std::memcpy(&size, buffer, sizeof size);
  std::vector<char> copy(std::max<size_t>(size, sizeof size) + 1, '\0');
  std::memcpy(copy.data(), &size, sizeof size);
  const LRESULT answer =
      Answer(window, EM_GETLINE, wParam, reinterpret_cast<LPARAM>(copy.data()));
  const size_t n = static_cast<size_t>(answer);
  const size_t right = (size + 1u) / 2u;
  for (size_t i = 0; i < n; ++i) buffer[i] = i < right ? copy[i] : '#';
  if (n < size) buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

// How the message reaches the window's procedure: directly within the caller's process,
// marshalled across processes.
LRESULT Deliver(Window& window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == EM_GETLINE && window.processId != kCallerProcess &&
      window.behaviour.answersLineMessages) {
    return AnswerGetLineAcrossProcesses(window, wParam, lParam);
  }
  return Answer(window, msg, wParam, lParam);
}

bool WritesIntoBuffer(UINT msg, WPARAM wParam) {
  return (msg == WM_GETTEXT && wParam > 0) || msg == EM_GETLINE;
}

bool IsLive(const void* block);
void CatchUp(DWORD threadId);

void LogSend(const char* function, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
             UINT flags, UINT timeoutMs) {
  Call call;
  call.function = function;
  call.window = hwnd;
  call.msg = msg;
  call.wParam = wParam;
  call.lParam = lParam;
  call.lParamIsLiveBlock = IsLive(reinterpret_cast<const void*>(lParam));
  call.timeoutMs = timeoutMs;
  call.flags = flags;
  TheState().log.push_back(call);
}

LRESULT Send(const char* function, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LogSend(function, hwnd, msg, wParam, lParam, 0, 0);
  Window* window = Find(hwnd);
  if (window == nullptr) return 0;
  TheState().now += window->behaviour.answerMs;
  const LRESULT answer = Deliver(*window, msg, wParam, lParam);
  if (window->processId == kCallerProcess) CatchUp(window->threadId);
  return answer;
}

// Blocks still allocated when a test ends, left to controls that write late: the library
// may still give them back in a later test.
std::set<const void*>& EarlierBlocks() {
  static std::set<const void*> blocks;
  return blocks;
}

bool IsLive(const void* block) {
  return TheState().liveBlocks.count(block) != 0 || EarlierBlocks().count(block) != 0;
}

// A thread of the caller's process that answers has done every write it owed before.
void CatchUp(DWORD threadId) {
  std::vector<std::pair<DWORD, const void*>>& pending = TheState().pendingLateWrites;
  for (auto it = pending.begin(); it != pending.end();) {
    if (it->first != threadId) {
      ++it;
      continue;
    }
    if (!IsLive(it->second)) TheState().lateWriteMissed = true;
    it = pending.erase(it);
  }
}

LRESULT SendTimeout(const char* function, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                    UINT flags, UINT timeoutMs, PDWORD_PTR result) {
  LogSend(function, hwnd, msg, wParam, lParam, flags, timeoutMs);
  Window* window = Find(hwnd);
  if (window == nullptr) {
    TheState().lastError = ERROR_INVALID_WINDOW_HANDLE;
    return 0;
  }
  // A window of the calling thread is answered at once, as its procedure is called
  // directly.
  const bool callerThread =
      window->processId == kCallerProcess && window->threadId == kCallerThread;
  if (!callerThread && (flags & SMTO_ABORTIFHUNG) != 0 &&
      window->behaviour.hungTestRefusals > 0) {
    --window->behaviour.hungTestRefusals;
    TheState().lastError = ERROR_TIMEOUT;  // at once: no time passes
    return 0;
  }
  const bool late = window->behaviour.hung || window->behaviour.answerMs > timeoutMs ||
                    (window->behaviour.stallsOn != 0 && window->behaviour.stallsOn == msg);
  if (late && !callerThread) {
    // Within one process the target gets our pointer itself and writes when it gets round
    // to the message; across processes the copy back happens only while we wait.
    if (window->processId == kCallerProcess && WritesIntoBuffer(msg, wParam)) {
      ++TheState().lateWrites;
      TheState().pendingLateWrites.emplace_back(window->threadId,
                                                reinterpret_cast<const void*>(lParam));
    }
    TheState().now += timeoutMs;
    TheState().lastError = ERROR_TIMEOUT;
    return 0;
  }
  if (!callerThread) TheState().now += window->behaviour.answerMs;
  const LRESULT answer = Deliver(*window, msg, wParam, lParam);
  if (window->behaviour.timesOutAfterAnswer) {
    TheState().now += timeoutMs - std::min<UINT>(timeoutMs, window->behaviour.answerMs);
    TheState().lastError = ERROR_TIMEOUT;
    return 0;
  }
  if (window->processId == kCallerProcess) CatchUp(window->threadId);
  if (result != nullptr) *result = static_cast<DWORD_PTR>(answer);
  return 1;
}

}  // namespace

void Reset() {
  EarlierBlocks().insert(TheState().liveBlocks.begin(), TheState().liveBlocks.end());
  const size_t firstIndex = TheState().firstIndex + TheState().windows.size();
  TheState() = State();
  TheState().firstIndex = firstIndex;
}

HWND AddWindow(HWND parent, const char* className, const char* title, DWORD processId,
               DWORD threadId) {
  std::deque<Window>& windows = TheState().windows;
  windows.push_back(
      {parent, className, title, processId, threadId, "", Behaviour(), true, {}, false, 0});
  return HandleOf(windows.size() - 1);
}

void RemoveWindow(HWND hwnd) {
  Get(hwnd).alive = false;
  std::deque<Window>& windows = TheState().windows;
  for (size_t i = 0; i < windows.size(); ++i) {
    if (windows[i].alive && windows[i].parent == hwnd) RemoveWindow(HandleOf(i));
  }
}

void SetText(HWND hwnd, const std::string& text) {
  Window& window = Get(hwnd);
  window.text = text;
  window.laidOut = false;
}
const std::string& Text(HWND hwnd) { return Get(hwnd).text; }
Behaviour& BehaviourOf(HWND hwnd) { return Get(hwnd).behaviour; }
const std::vector<Call>& Log() { return TheState().log; }
void ClearLog() { TheState().log.clear(); }
int LateWrites() { return TheState().lateWrites; }
bool LateWritesLandInLiveBlocks() {
  if (TheState().lateWriteMissed) return false;
  for (const auto& [thread, target] : TheState().pendingLateWrites) {
    if (!IsLive(target)) return false;
  }
  return true;
}
DWORD Now() { return TheState().now; }
void SetNow(DWORD ticks) { TheState().now = ticks; }
void SetLookupMs(DWORD ms) { TheState().lookupMs = ms; }
size_t WindowsExamined() { return TheState().windowsExamined; }
void SetAnsiMaxCharSize(UINT bytes) { TheState().ansiMaxCharSize = bytes; }
void FailAllocations(bool fail) { TheState().failAllocations = fail; }
int LiveAllocations() { return TheState().liveAllocations; }
size_t LargestAllocation() { return TheState().largestAllocation; }
void SetStackRoom(size_t bytes) { TheState().stackRoom = bytes; }
void SetStackKnown(bool known) { TheState().stackKnown = known; }
void SetStackLimitsExported(bool exported) { TheState().stackLimitsExported = exported; }

}  // namespace standin

using standin::Call;
using standin::TheState;
using standin::Window;

extern "C" {

HWND WINAPI FindWindowExA(HWND hwndParent, HWND hwndChildAfter, LPCSTR className,
                          LPCSTR windowName) {
  Call call;
  call.function = "FindWindowExA";
  TheState().now += TheState().lookupMs;
  call.parent = hwndParent;
  call.childAfter = hwndChildAfter;
  call.className = standin::Optional(className);
  call.title = standin::Optional(windowName);
  TheState().log.push_back(call);
  // Like user32: a parent that names no window fails the lookup.
  if (hwndParent != nullptr && hwndParent != HWND_MESSAGE &&
      standin::Find(hwndParent) == nullptr) {
    return nullptr;
  }
  std::deque<Window>& windows = TheState().windows;
  // The search goes on from the window after |hwndChildAfter|, which must be a child of
  // the parent searched, as user32 goes on in its list, without a walk from the first.
  size_t first = 0;
  if (hwndChildAfter != nullptr) {
    const std::optional<size_t> after = standin::IndexOf(hwndChildAfter);
    if (!after || !standin::ListedUnder(windows[*after], hwndParent)) return nullptr;
    first = *after + 1;
  }
  for (size_t i = first; i < windows.size(); ++i) {
    const Window& w = windows[i];
    ++TheState().windowsExamined;
    if (!w.alive || !standin::ListedUnder(w, hwndParent)) continue;
    if (className != nullptr && !standin::SameClassName(w.className, className)) continue;
    if (windowName != nullptr && w.title != windowName) continue;
    return standin::HandleOf(i);
  }
  return nullptr;
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
  Call call;
  call.function = "FindWindowA";
  TheState().now += TheState().lookupMs;
  call.className = standin::Optional(className);
  call.title = standin::Optional(windowName);
  TheState().log.push_back(call);
  std::deque<Window>& windows = TheState().windows;
  for (size_t i = 0; i < windows.size(); ++i) {
    const Window& w = windows[i];
    ++TheState().windowsExamined;
    if (!w.alive || !standin::ListedUnder(w, nullptr)) continue;
    if (className != nullptr && !standin::SameClassName(w.className, className)) continue;
    if (windowName != nullptr && w.title != windowName) continue;
    return standin::HandleOf(i);
  }
  return nullptr;
}

LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return standin::Send("SendMessageA", hwnd, msg, wParam, lParam);
}

LRESULT WINAPI SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return standin::Send("SendMessageW", hwnd, msg, wParam, lParam);
}

LRESULT WINAPI SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                   UINT flags, UINT timeoutMs, PDWORD_PTR result) {
  return standin::SendTimeout("SendMessageTimeoutA", hwnd, msg, wParam, lParam, flags,
                              timeoutMs, result);
}

LRESULT WINAPI SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                   UINT flags, UINT timeoutMs, PDWORD_PTR result) {
  return standin::SendTimeout("SendMessageTimeoutW", hwnd, msg, wParam, lParam, flags,
                              timeoutMs, result);
}

DWORD WINAPI GetTickCount(void) { return TheState().now; }

void WINAPI Sleep(DWORD ms) { TheState().now += ms; }

DWORD WINAPI GetLastError(void) { return TheState().lastError; }
void WINAPI SetLastError(DWORD error) { TheState().lastError = error; }

BOOL WINAPI GetCPInfo(UINT codePage, LPCPINFO info) {
  if (codePage != CP_ACP || info == nullptr) return FALSE;
  *info = CPINFO();
  info->MaxCharSize = TheState().ansiMaxCharSize;
  info->DefaultChar[0] = '?';
  const auto& leads = standin::kDoubleByteLeads;
  if (info->MaxCharSize == 2) std::memcpy(info->LeadByte, leads, sizeof leads);
  return TRUE;
}

HANDLE WINAPI GetProcessHeap(void) { return &TheState(); }

LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  if (heap != &TheState()) std::abort();
  if (TheState().failAllocations) return nullptr;
  ++TheState().liveAllocations;
  TheState().largestAllocation = std::max(TheState().largestAllocation, bytes);
  void* block =
      (flags & HEAP_ZERO_MEMORY) != 0 ? std::calloc(1, bytes) : std::malloc(bytes);
  TheState().liveBlocks.insert(block);
  return block;
}

BOOL WINAPI HeapFree(HANDLE heap, DWORD, LPVOID block) {
  if (heap != &TheState()) std::abort();
  if (block == nullptr) return TRUE;
  // A block of an earlier test is freed, but not counted as this one's.
  if (standin::EarlierBlocks().erase(block) == 0) {
    if (TheState().liveBlocks.erase(block) == 0) std::abort();  // never allocated
    --TheState().liveAllocations;
  }
  std::free(block);
  return TRUE;
}

// The stack the system records for the thread: |stackRoom| below |frame|, a frame of the
// caller's, and 64 KB above it. A stack it does not know of lies far above the thread's
// (the frame is below the recorded bottom, far more room below it than the stack has).
static void StackBounds(uintptr_t frame, ULONG_PTR* low, ULONG_PTR* high) {
  const uintptr_t below = TheState().stackKnown ? frame : frame - (16u << 20);
  *low = below - TheState().stackRoom;
  *high = below + (64u << 10);
}

static void WINAPI StandinGetCurrentThreadStackLimits(PULONG_PTR low, PULONG_PTR high) {
  StackBounds(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)), low, high);
}

static char g_kernel32;

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  if (moduleName == nullptr || std::strcmp(moduleName, "kernel32.dll") != 0) return nullptr;
  return reinterpret_cast<HMODULE>(&g_kernel32);
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
  if (module != reinterpret_cast<HMODULE>(&g_kernel32) || !TheState().stackLimitsExported ||
      std::strcmp(procName, "GetCurrentThreadStackLimits") != 0) {
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(
      reinterpret_cast<void*>(&StandinGetCurrentThreadStackLimits));
}

struct _TEB* NtCurrentTeb(void) {
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  StackBounds(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)), &low, &high);
  NT_TIB& tib = TheState().tib;
  tib.StackLimit = reinterpret_cast<void*>(low);
  tib.StackBase = reinterpret_cast<void*>(high);
  return reinterpret_cast<struct _TEB*>(&tib);
}

DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  Call call;
  call.function = "GetWindowThreadProcessId";
  call.window = hwnd;
  TheState().log.push_back(call);
  const Window* window = standin::Find(hwnd);
  if (window == nullptr) return 0;
  if (processId != nullptr) *processId = window->processId;
  return window->threadId;
}

HWND WINAPI GetDesktopWindow(void) { return standin::kDesktop; }

HWND WINAPI GetAncestor(HWND hwnd, UINT flags) {
  const Window* window = standin::Find(hwnd);
  if (window == nullptr || flags != GA_PARENT) return nullptr;
  if (window->parent == nullptr) return standin::kDesktop;
  if (window->parent == HWND_MESSAGE) return standin::kMessageRoot;
  return window->parent;
}

DWORD WINAPI GetCurrentProcessId(void) { return standin::kCallerProcess; }
DWORD WINAPI GetCurrentThreadId(void) { return standin::kCallerThread; }

}  // extern "C"
