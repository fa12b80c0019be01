#ifndef MASSPROP_HOST_SEND_HISTORY_MESSAGE_H_
#define MASSPROP_HOST_SEND_HISTORY_MESSAGE_H_

#include <windows.h>

#include "host/call_budget.h"

/// How messages reach a history control, by whose thread owns it.
enum class Delivery {
  kDirect,        ///< the calling thread: its window procedure is called, no wait
  kOwnProcess,    ///< another thread of the caller's process: it is handed our pointers
  kOtherProcess,  ///< another process: the window system carries the text across
};

/// A history control, how its answers are awaited, and the call's budget.
struct HistoryChannel {
  HWND hwnd;
  Delivery delivery;
  CallBudget* budget;
};

/// How messages reach |hwnd| (null allowed: as across processes).
Delivery DeliveryTo(HWND hwnd);

/// How messages reach |hwnd| (null allowed), spending from |budget|.
HistoryChannel OpenHistoryChannel(HWND hwnd, CallBudget* budget);

/// True when a failed send may leave its buffer to the control, which then writes into
/// it later: a buffer for such a channel must be a block that can be left behind.
inline bool MayWriteLate(const HistoryChannel& channel) {
  return channel.delivery == Delivery::kOwnProcess;
}

/// Sends |msg| (8-bit form) and stores the control's answer in |*answer|; false (answer
/// untouched) when the window is gone, the call's time or messages are spent, or the
/// control did not answer in time.
bool SendHistoryMessage(HistoryChannel* channel, UINT msg, WPARAM wParam, LPARAM lParam,
                        LRESULT* answer);

/// The control's text length in characters (WM_GETTEXTLENGTH in its wide form; a
/// negative answer as 0), or -1 for a failed send.
LRESULT AskHistoryLength(HistoryChannel* channel);

#endif  // MASSPROP_HOST_SEND_HISTORY_MESSAGE_H_
