#ifndef MASSPROP_TESTING_STANDIN_WINDOWS_H_
#define MASSPROP_TESTING_STANDIN_WINDOWS_H_
// The few user32 and kernel32 declarations the library uses, for the native build. The
// functions are those of the stand-in window system (window_system.h), which tests script.
// Types keep the 32-bit Windows meaning where the library depends on it (DWORD, WORD,
// BOOL); pointer-sized ones follow the native pointer.

#include <stddef.h>
#include <stdint.h>

#define WINAPI

typedef struct HWND__* HWND;
typedef struct HINSTANCE__* HINSTANCE;
typedef int BOOL;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef DWORD_PTR* PDWORD_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef void* LPVOID;
typedef DWORD* LPDWORD;
typedef const char* LPCSTR;
typedef void* HANDLE;
typedef size_t SIZE_T;
typedef unsigned char BYTE;
typedef const void* LPCVOID;
typedef uintptr_t ULONG_PTR;
typedef ULONG_PTR* PULONG_PTR;
typedef struct HINSTANCE__* HMODULE;
typedef intptr_t(WINAPI* FARPROC)(void);

/// The start of a thread's information block: the bounds of its stack.
typedef struct _NT_TIB {
  void* ExceptionList;
  void* StackBase;   // past the stack's top
  void* StackLimit;  // the lowest page committed so far
} NT_TIB;
struct _TEB;

#define MAX_LEADBYTES 12
#define MAX_DEFAULTCHAR 2
typedef struct _cpinfo {
  UINT MaxCharSize;
  BYTE DefaultChar[MAX_DEFAULTCHAR];
  BYTE LeadByte[MAX_LEADBYTES];
} CPINFO, *LPCPINFO;
#define CP_ACP 0

#define TRUE 1
#define FALSE 0

#define HWND_MESSAGE ((HWND)(intptr_t)-3)
#define GA_PARENT 1

#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_LINELENGTH 0x00C1
#define EM_GETLINE 0x00C4
#define EM_LINEFROMCHAR 0x00C9

#define ERROR_SUCCESS 0L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_BAD_LENGTH 24L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_NOT_FOUND 1168L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_TIMEOUT 1460L

#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002

#ifdef __cplusplus
extern "C" {
#endif

/// First top-level window of class |className| and title |windowName| (either null:
/// any); null when none matches. As under Wine, message-only windows are listed too.
HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName);

/// First direct child of |hwndParent| (null: the desktop, so a top-level window, or as
/// under Wine a message-only one; HWND_MESSAGE: a message-only window) after
/// |hwndChildAfter| (null: from the first) matching class and title (null: any); null when
/// none matches or |hwndParent| names no window.
HWND WINAPI FindWindowExA(HWND hwndParent, HWND hwndChildAfter, LPCSTR className,
                          LPCSTR windowName);

/// Delivers |msg| and waits for the answer however long it takes; 0 for no window.
LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/// Delivers |msg|, waiting at most |timeoutMs| (SMTO_ABORTIFHUNG: not at all for a thread
/// the hung test refuses). Nonzero with the answer in |*result| on success; 0 on a timeout
/// or a refusal (last error ERROR_TIMEOUT) or no window (ERROR_INVALID_WINDOW_HANDLE).
LRESULT WINAPI SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                   UINT flags, UINT timeoutMs, PDWORD_PTR result);

/// The wide forms: the stand-in keeps 8-bit text only, so they answer as the 8-bit ones.
LRESULT WINAPI SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                   UINT flags, UINT timeoutMs, PDWORD_PTR result);

/// Moves the stand-in's clock on by |ms|.
void WINAPI Sleep(DWORD ms);

/// The calling thread's last error, as the sends set it.
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD error);

/// Milliseconds on the stand-in's clock, which moves only as sends wait.
DWORD WINAPI GetTickCount(void);

/// The ANSI code page's largest character, standin::SetAnsiMaxCharSize.
BOOL WINAPI GetCPInfo(UINT codePage, LPCPINFO info);

/// The process heap; allocations can be made to fail (standin::FailAllocations).
HANDLE WINAPI GetProcessHeap(void);
#define HEAP_ZERO_MEMORY 0x00000008
LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
BOOL WINAPI HeapFree(HANDLE heap, DWORD flags, LPVOID block);

/// The module of that name that is loaded: "kernel32.dll" only; null for any other.
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);

/// Of kernel32: GetCurrentThreadStackLimits, unless standin::SetStackLimitsExported(false)
/// (a system older than Windows 8); null for any other name or module.
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);

/// The calling thread's information block; its stack bounds as those of
/// GetCurrentThreadStackLimits (standin::SetStackRoom, standin::SetStackKnown).
struct _TEB* NtCurrentTeb(void);

/// Id of the thread that created |hwnd|, and its process id into |*processId| when not
/// null; 0 (and no process id) when |hwnd| names no window.
DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);

/// The desktop window, the parent of every top-level window.
HWND WINAPI GetDesktopWindow(void);

/// GA_PARENT only: the parent of |hwnd|, the desktop window for a top-level one, the
/// message-only root for a message-only one (made with HWND_MESSAGE as its parent); null
/// when |hwnd| names no window.
HWND WINAPI GetAncestor(HWND hwnd, UINT flags);

/// Ids of the calling process and thread.
DWORD WINAPI GetCurrentProcessId(void);
DWORD WINAPI GetCurrentThreadId(void);

#ifdef __cplusplus
}
#endif

#endif  // MASSPROP_TESTING_STANDIN_WINDOWS_H_
