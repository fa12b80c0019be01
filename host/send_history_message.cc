#include "host/send_history_message.h"

// Why a window of our own process is not given a timeout: the window system hands a
// thread of the same process our buffer pointer as it stands (nothing is marshalled), and
// that thread handles the message whenever it gets round to it, also after a timed-out
// send has returned and our buffer is gone. Waiting for the answer is the only form in
// which that write lands while the buffer is alive. Across processes the system copies
// the answer into our buffer only while we wait, so a bounded wait is safe there.
HistoryChannel OpenHistoryChannel(HWND hwnd) {
  DWORD processId = 0;
  // Answers the creating thread's id and stores the process id; 0, with nothing stored,
  // when hwnd names no window (null included).
  const DWORD threadId = GetWindowThreadProcessId(hwnd, &processId);
  const bool ownProcess = threadId != 0 && processId == GetCurrentProcessId();
  return {hwnd, !ownProcess};
}

bool SendHistoryMessage(const HistoryChannel& channel, UINT msg, WPARAM wParam,
                        LPARAM lParam, LRESULT* answer) {
  if (!channel.bounded) {
    // Waits however long the owning thread takes; 0 also for a window that is gone,
    // which no line or text message can tell from an answer.
    *answer = SendMessageA(channel.hwnd, msg, wParam, lParam);
    return true;
  }
  DWORD_PTR result = 0;
  // Nonzero on success with the answer in result; 0 on a timeout, a hung target
  // (SMTO_ABORTIFHUNG: no wait at all) or a window that is gone.
  if (SendMessageTimeoutA(channel.hwnd, msg, wParam, lParam, SMTO_ABORTIFHUNG,
                          HISTORY_MESSAGE_TIMEOUT_MS, &result) == 0) {
    return false;
  }
  *answer = static_cast<LRESULT>(result);
  return true;
}
