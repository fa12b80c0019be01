#ifndef MASSPROP_HOST_SEND_HISTORY_MESSAGE_H_
#define MASSPROP_HOST_SEND_HISTORY_MESSAGE_H_

#include <windows.h>

/// Milliseconds a message to a control of another process may take before it counts as
/// unanswered.
constexpr UINT HISTORY_MESSAGE_TIMEOUT_MS = 5000;

/// A history control and how its answers are awaited.
struct HistoryChannel {
  HWND hwnd;
  bool bounded;  // false for a window of the caller's own process: wait for the answer
};

/// How messages reach |hwnd| (null allowed): bounded by HISTORY_MESSAGE_TIMEOUT_MS unless
/// the window belongs to the calling process.
HistoryChannel OpenHistoryChannel(HWND hwnd);

/// Sends |msg| and stores the control's answer in |*answer|; false (answer untouched) when
/// the window is gone or did not answer in time. A buffer in |lParam| is never written
/// after the call has returned.
bool SendHistoryMessage(const HistoryChannel& channel, UINT msg, WPARAM wParam,
                        LPARAM lParam, LRESULT* answer);

#endif  // MASSPROP_HOST_SEND_HISTORY_MESSAGE_H_
