#ifndef MASSPROP_HOST_SEND_HISTORY_MESSAGE_H_
#define MASSPROP_HOST_SEND_HISTORY_MESSAGE_H_

#include <windows.h>

/// Milliseconds that all the messages of one call to a control of another process may
/// take together before the control counts as unanswered.
constexpr DWORD HISTORY_CALL_BUDGET_MS = 5000;

/// Messages one call may send to the control, whatever it answers.
constexpr int HISTORY_MESSAGE_LIMIT = 64;

/// A history control, how its answers are awaited, and what the call has left to spend.
struct HistoryChannel {
  HWND hwnd;
  bool bounded;      // false for a window of the caller's own process: wait for the answer
  DWORD startTicks;  // GetTickCount() when the call opened the channel
  int messagesLeft;
};

/// How messages reach |hwnd| (null allowed): within HISTORY_CALL_BUDGET_MS from now,
/// unless the window belongs to the calling process, and at most HISTORY_MESSAGE_LIMIT.
HistoryChannel OpenHistoryChannel(HWND hwnd);

/// Sends |msg| (8-bit form) and stores the control's answer in |*answer|; false (answer
/// untouched) when the window is gone, the call's time or messages are spent, or the
/// control did not answer in time. A buffer in |lParam| is never written after the call
/// has returned.
bool SendHistoryMessage(HistoryChannel* channel, UINT msg, WPARAM wParam, LPARAM lParam,
                        LRESULT* answer);

/// The control's text length in characters (WM_GETTEXTLENGTH in its wide form), or -1
/// as for a failed send.
LRESULT AskHistoryLength(HistoryChannel* channel);

#endif  // MASSPROP_HOST_SEND_HISTORY_MESSAGE_H_
