/* massprop.h: the one export of massprop.dll and massprop64.dll, for callers in C and
 * C++.
 *
 * What a caller needs first:
 * - GetMassProp blocks the calling thread while it asks the host: up to about 5 seconds
 *   for a busy host in another process, whatever the kind, and about 1 second for each
 *   further call once the window system counts the host hung. A host on another thread
 *   of the caller's own process is asked its length within that bound; its text is then
 *   waited for as SendMessage waits.
 * - It never fails. Where it has no answer (no host, no label, no reply in time), kinds
 *   1, 2 and 4 answer 0.0, and the thread's last error says why (below).
 * - It is thread-safe: any thread may call it, several at once.
 * - massprop.dll needs Windows XP or later, massprop64.dll 64-bit Windows XP or later.
 *
 * A 32-bit program uses massprop.dll (link with libmassprop.dll.a for mingw or
 * massprop.lib for the Microsoft linker), a 64-bit program massprop64.dll
 * (libmassprop64.dll.a, massprop64.lib); either may instead load MASSPROP_DLL_NAME at
 * run time and find "GetMassProp" by name or at ordinal 1. Comments stay in the C89
 * form so that the header compiles as C89, C99 and C++ alike. */
#ifndef MASSPROP_H_
#define MASSPROP_H_

#include <windows.h>

/** The version of this header and of the DLLs it comes with, and the same as one number
 *  to compare at compile time: #if MASSPROP_VERSION >= 10100 means 1.1.0 or later. */
#define MASSPROP_VERSION_MAJOR 1
#define MASSPROP_VERSION_MINOR 1
#define MASSPROP_VERSION_PATCH 0
#define MASSPROP_VERSION \
  (MASSPROP_VERSION_MAJOR * 10000 + MASSPROP_VERSION_MINOR * 100 + MASSPROP_VERSION_PATCH)

/** The file name of the library for a program of this one's bitness. */
#ifdef _WIN64
#define MASSPROP_DLL_NAME "massprop64.dll"
#else
#define MASSPROP_DLL_NAME "massprop.dll"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** The kinds GetMassProp answers. Every other kind, 0 included, answers 0.0. */
enum {
  /** The number after the last "Area =" of the host's command history. The one byte
   *  right after a label is skipped, whatever it holds: the host always writes a space
   *  there, so "Area =12.5" answers 2.5. */
  MASSPROP_AREA = 1,
  /** The first number after the last "Area Centroid =" (its x coordinate), the byte
   *  after the label skipped. */
  MASSPROP_AREA_CENTROID_X = 2,
  /** 3.0, with or without a host (after the wait for a hung one). */
  MASSPROP_FIXED_3 = 3,
  /** The number after the last "Volume =", the byte after the label skipped. */
  MASSPROP_VOLUME = 4,
  /** 5.0, with or without a host (after the wait for a hung one). */
  MASSPROP_FIXED_5 = 5,
  /** 6.0, with or without a host (after the wait for a hung one). */
  MASSPROP_FIXED_6 = 6
};

/** One number from the command history of the host whose window |hwndParent| is (its
 *  main window, or any window of the host when its command bar floats), chosen by
 *  |kind|. Null finds no docked bar: the first "Command" bar that is itself a top-level
 *  window, of any program, else the first floating one on the desktop, whoever's it is
 *  (never a message-only window): a host whose bar is docked in its main window answers
 *  0.0 to null, so pass that window. Kinds 3, 5 and 6 answer their fixed value, with or
 * without a host. stdcall (on x86-64 the one calling convention), undecorated export at
 * ordinal 1. A thread needs at least 24 KB of stack left; a call takes about 66 KB of it
 * where at least 88 KB are left, counted down to the bottom the system records for the
 * thread, and a block of the process heap instead where less are or on a stack the caller
 *  switched to itself (a coroutine's): it never writes below the stack it was given.
 *  A long history is copied whole into a heap block of at most 32 MiB: up to 29,826,161
 *  characters (14,913,080 in a double-byte code page), its room to grow included; of the
 *  copy, only the newest 64,999 bytes are searched for the label. The reference,
 *  docs/reference.md in the kit, gives the figures as measured. */
double WINAPI GetMassProp(HWND hwndParent, unsigned int kind);

/* Every call ends by setting the calling thread's last error (GetLastError right after
 * the call; FormatMessage gives the system's text) to the first of these that applies:
 *   ERROR_INVALID_PARAMETER      87  no such kind (0.0)
 *   ERROR_SUCCESS                 0  kinds 3, 5, 6: always, host or none (their value)
 *   ERROR_INVALID_WINDOW_HANDLE 1400 no window to look in (a stale handle, HWND_MESSAGE),
 *                                    or no history control found, or it went away
 *                                    before its text arrived (0.0)
 *   ERROR_TIMEOUT               1460 the host did not answer within the bound (0.0)
 *   ERROR_NOT_ENOUGH_MEMORY        8 the history could not be copied: longer than the
 *                                    copy takes, or no memory (0.0)
 *   ERROR_BAD_LENGTH              24 the control's answers contradict themselves: a count
 *                                    past the buffer or below 0, or every buffer filled
 *                                    to its end (0.0)
 *   ERROR_NOT_FOUND             1168 no label of the kind in the newest 64,999 bytes of
 *                                    the history, all that is searched (0.0)
 *   ERROR_INVALID_DATA            13 the label, but no number after it (0.0)
 *   ERROR_INSUFFICIENT_BUFFER    122 the number runs on past the 79 bytes kept (0.0)
 *   ERROR_SUCCESS                 0  kinds 1, 2, 4: the number was read, a real 0 too
 * So 0.0 with ERROR_SUCCESS is a real 0. docs/reference.md, "The last error", has more. */

/** The type of GetMassProp, for callers that find it with GetProcAddress. */
typedef double(WINAPI* PFN_GETMASSPROP)(HWND hwndParent, unsigned int kind);

#ifdef __cplusplus
}
#endif

#endif /* MASSPROP_H_ */
