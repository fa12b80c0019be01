#ifndef MASSPROP_TESTING_WINDOWS_CONTRARY_HOST_H_
#define MASSPROP_TESTING_WINDOWS_CONTRARY_HOST_H_

#include <windows.h>

/// How a history control answers the two text messages: one that answers, and the ways
/// a control may go away or contradict itself, each held to one answer and one code
/// whichever thread or process owns the control.
enum class Contrary {
  kAnswers,           ///< its text, "... Area = 12.5 ("
  kReportsZero,       ///< a length of 0 for a text of 10,000 characters and more
  kReportsOne,        ///< a length of 1 for the same
  kGoesOnLength,      ///< destroyed when asked its length, unanswered
  kGoesBeforeText,    ///< answers its length, destroyed when asked its text, unanswered
  kGoesAfterText,     ///< writes its text, then is destroyed, and answers the count
  kCountPastBuffer,   ///< writes its text and answers a count past the buffer
  kNegativeCount,     ///< writes its text and answers -1
  kFillsEveryBuffer,  ///< fills every buffer it is given to its end
  kZeroByteInside,    ///< "old (", a zero byte, then "Area = 12.5 (", all counted
  kPrintsBetween,     ///< prints "Area = 12.5 (" between its length and its text
};
constexpr Contrary CONTRARY_BEHAVIOURS[] = {
    Contrary::kAnswers,         Contrary::kReportsZero,    Contrary::kReportsOne,
    Contrary::kGoesOnLength,    Contrary::kGoesBeforeText, Contrary::kGoesAfterText,
    Contrary::kCountPastBuffer, Contrary::kNegativeCount,  Contrary::kFillsEveryBuffer,
    Contrary::kZeroByteInside,  Contrary::kPrintsBetween,
};

/// What |behaviour| is, in a few words.
const char* ContraryName(Contrary behaviour);

/// The title of the frame MakeContraryHost gives |behaviour| with |unicode| in the process
/// |processId|: each process's hosts are told from another's.
void ContraryTitle(DWORD processId, Contrary behaviour, bool unicode, char (&title)[64]);

/// A docked host on the calling thread, made from nothing the test's other hosts use: a
/// frame, its "Command" bar and pane, and a history control of this program's own
/// "RichEdit20W" class that answers as |behaviour| says, through a Unicode window
/// procedure or, |unicode| false, an ANSI one. Returns the frame; null when it could not
/// be made. The calling thread must handle messages for another thread's caller.
HWND MakeContraryHost(Contrary behaviour, bool unicode);

/// A "Command" bar whose parent is the message-only root, its history answering 33.5,
/// and a floating host (a frame, and a top-level "Command" window that holds the bar)
/// answering 44.5; returns the floating host's frame.
HWND MakeMessageOnlyBarAndFloatingHost();

#endif  // MASSPROP_TESTING_WINDOWS_CONTRARY_HOST_H_
