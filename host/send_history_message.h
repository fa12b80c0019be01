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

/// True when the control's thread is handed our buffer pointer itself, to write into
/// while it handles the text message: its text goes into a block of the call's own,
/// never into the caller's transcript.
inline bool HandsOverOurPointer(const HistoryChannel& channel) {
  return channel.delivery == Delivery::kOwnProcess;
}

/// WM_GETTEXT (8-bit form) of |capacity| bytes into |buffer|, the count copied in
/// |*copied|; false (|*copied| untouched) when the window is gone, the call's time or
/// messages are spent, or the control did not answer in time. Bounded as every message,
/// except to a control of another thread of our process: that thread writes into |buffer|
/// itself, and no timeout can take the pointer back, so the text is sent as SendMessage
/// sends it and the call waits until the thread has handled it, however long that takes.
bool SendTextMessage(HistoryChannel* channel, WPARAM capacity, char* buffer,
                     LRESULT* copied);

/// The control's text length in characters (WM_GETTEXTLENGTH in its wide form; a
/// negative answer as 0), or -1 for a failed send.
LRESULT AskHistoryLength(HistoryChannel* channel);

#endif  // MASSPROP_HOST_SEND_HISTORY_MESSAGE_H_
