#ifndef MASSPROP_TESTING_STANDIN_WINDOW_SYSTEM_H_
#define MASSPROP_TESTING_STANDIN_WINDOW_SYSTEM_H_
// A scriptable window system behind the stand-in user32 functions of windows.h: a tree of
// windows that tests build, per-window behaviour knobs, and a log of every call the
// library makes. Windows answer text messages the way Wine's RichEdit20W does (observed):
// WM_GETTEXTLENGTH and WM_GETTEXT give paragraph breaks as CR LF; line indexes count a
// break as one character; EM_GETLINE copies a line with its paragraph mark as CR, then a
// zero byte when room is left; display lines may be wrapped with no break between them.
// Across processes EM_GETLINE brings only half its size right, as Wine carries it.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace standin {

/// The process and thread that call the library.
constexpr DWORD kCallerProcess = 100;
constexpr DWORD kCallerThread = 101;
/// Where windows live unless a test says otherwise: the host's user-interface thread.
constexpr DWORD kHostProcess = 200;
constexpr DWORD kHostThread = 201;

/// Per-window knobs; the defaults make a well-behaved rich-edit control.
struct Behaviour {
  /// Answer to WM_GETTEXTLENGTH instead of the text's own length.
  std::optional<LRESULT> reportedLength;
  /// The owning thread does not answer: bounded sends time out; SendMessageA still gets
  /// its answer, as the thread would give it some day.
  bool hung = false;
  /// False: line messages reach the default window procedure, which answers 0.
  bool answersLineMessages = true;
  /// Display lines hold at most this many characters of a paragraph; 0: no wrapping.
  int32_t wrapWidth = 0;
  /// The send reports a timeout although the control answered (and wrote its buffer):
  /// the answer came just as the wait ran out, so the wait's whole time is spent.
  bool timesOutAfterAnswer = false;
  /// How many bounded sends with SMTO_ABORTIFHUNG the hung test refuses at once, as the
  /// window system does for a thread that has fetched no message for 5 s: a truly hung
  /// one, or one just woken from a long idle that has yet to fetch its next message.
  int hungTestRefusals = 0;
  /// A message the owning thread leaves until every wait for it has run out (0: none).
  UINT stallsOn = 0;
  /// Milliseconds the owning thread takes to answer each message; a bounded send whose
  /// time runs out first fails, having waited that long.
  DWORD answerMs = 0;
  /// Runs as each message arrives, before it is answered (e.g. the host prints more).
  std::function<void(UINT msg, WPARAM wParam)> onMessage;
  /// A window procedure of its own: answers in |*answer| and yields true for the
  /// messages it takes; the rest get the rich edit's answers.
  std::function<bool(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* answer)> procedure;
};

/// One call the library made into the window system.
struct Call {
  std::string function;       // "FindWindowA", "FindWindowExA", "SendMessageA"...
  HWND parent = nullptr;      // lookups: the parent searched (FindWindowExA)
  HWND childAfter = nullptr;  // lookups: the search begins after it (FindWindowExA)
  std::optional<std::string> className;  // lookups; nullopt: null was passed
  std::optional<std::string> title;      // lookups; nullopt: null was passed
  HWND window = nullptr;                 // sends: the target
  UINT msg = 0;                          // sends
  WPARAM wParam = 0;                     // sends: e.g. the capacity of WM_GETTEXT
  LPARAM lParam = 0;                     // sends: e.g. the buffer of WM_GETTEXT
  bool lParamIsLiveBlock = false;        // sends: lParam was a heap block, allocated
  UINT timeoutMs = 0;                    // SendMessageTimeoutA only
  UINT flags = 0;                        // SendMessageTimeoutA only
};

/// Forgets every window, the log and the count of late writes.
void Reset();

/// A new window, last in the window system's order among its siblings; |parent| null
/// makes a top-level window.
HWND AddWindow(HWND parent, const char* className, const char* title,
               DWORD processId = kHostProcess, DWORD threadId = kHostThread);

/// The handle stops naming a window (and so do those of its descendants).
void RemoveWindow(HWND hwnd);

/// The control's text as WM_GETTEXT gives it, paragraph breaks as "\r\n".
void SetText(HWND hwnd, const std::string& text);
const std::string& Text(HWND hwnd);

/// The knobs of |hwnd|, to change before or during a call.
Behaviour& BehaviourOf(HWND hwnd);

/// Every call since the last Reset or ClearLog, in order.
const std::vector<Call>& Log();
void ClearLog();

/// The stand-in's clock (GetTickCount), in milliseconds; Reset sets it to |start|.
DWORD Now();
void SetNow(DWORD ticks);

/// Milliseconds each FindWindowA or FindWindowExA takes on the stand-in's clock (default
/// 0), as lookups in a long list of windows do.
void SetLookupMs(DWORD ms);
/// Windows that FindWindowA and FindWindowExA have looked at since the last Reset.
size_t WindowsExamined();

/// What GetCPInfo answers for the ANSI code page as its largest character (default 1);
/// with 2, the first bytes of two-byte characters are those of code page 932, 0x81 to
/// 0x9F and 0xE0 to 0xFC, and WM_GETTEXT copies whole characters only, as the window
/// system's conversion does: a copy may end two bytes short of its buffer.
void SetAnsiMaxCharSize(UINT bytes);

/// HeapAlloc answers null while |fail| holds.
void FailAllocations(bool fail);
/// Blocks allocated and not yet freed, and the size of the largest allocation made.
int LiveAllocations();
size_t LargestAllocation();

/// How far below the frame that asks the system records the thread's stack to end
/// (default 1 MB, a thread's usual stack), both in GetCurrentThreadStackLimits and in the
/// thread's information block.
void SetStackRoom(size_t bytes);
/// False: the frame that asks lies outside the bounds the system records for the thread,
/// as on a stack that the caller switched to itself (default true).
void SetStackKnown(bool known);
/// False: kernel32 has no GetCurrentThreadStackLimits, as before Windows 8 (default true).
void SetStackLimitsExported(bool exported);

/// Buffers handed to a bounded send that timed out at a window of the caller's own
/// process: that thread writes into them later, after the call has returned, and before
/// it answers any later message.
int LateWrites();
/// True when every such write found its buffer a heap block still allocated, and every
/// one still owed has a block still allocated to land in.
bool LateWritesLandInLiveBlocks();

}  // namespace standin

#endif  // MASSPROP_TESTING_STANDIN_WINDOW_SYSTEM_H_
