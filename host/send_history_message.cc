#include "host/send_history_message.h"

namespace {

// Milliseconds left of the call's budget; 0 when it is spent. Unsigned differences keep
// this right across GetTickCount's wrap after 49.7 days.
DWORD RemainingMs(const HistoryChannel& channel) {
  const DWORD elapsed = GetTickCount() - channel.startTicks;
  return elapsed < HISTORY_CALL_BUDGET_MS ? HISTORY_CALL_BUDGET_MS - elapsed : 0;
}

bool Send(HistoryChannel* channel, bool wide, UINT msg, WPARAM wParam, LPARAM lParam,
          LRESULT* answer) {
  if (channel->messagesLeft <= 0) return false;
  --channel->messagesLeft;
  if (!channel->bounded) {
    // Waits however long the owning thread takes; 0 also for a window that is gone,
    // which no line or text message can tell from an answer.
    *answer = wide ? SendMessageW(channel->hwnd, msg, wParam, lParam)
                   : SendMessageA(channel->hwnd, msg, wParam, lParam);
    return true;
  }
  const DWORD remaining = RemainingMs(*channel);
  if (remaining == 0) return false;
  DWORD_PTR result = 0;
  // SMTO_ABORTIFHUNG: no wait at all for a thread the system already counts as hung.
  const LRESULT sent = wide ? SendMessageTimeoutW(channel->hwnd, msg, wParam, lParam,
                                                  SMTO_ABORTIFHUNG, remaining, &result)
                            : SendMessageTimeoutA(channel->hwnd, msg, wParam, lParam,
                                                  SMTO_ABORTIFHUNG, remaining, &result);
  if (sent == 0) return false;
  *answer = static_cast<LRESULT>(result);
  return true;
}

}  // namespace

// Why a window of our own process is not given a timeout: the window system hands a
// thread of the same process our buffer pointer as it stands (nothing is marshalled), and
// that thread handles the message whenever it gets round to it, also after a timed-out
// send has returned and our buffer is gone. Waiting for the answer is the only form in
// which that write lands while the buffer is alive. Across processes the system copies
// the answer into our buffer only while we wait, so a bounded wait is safe there.
HistoryChannel OpenHistoryChannel(HWND hwnd) {
  DWORD processId = 0;
  const DWORD threadId = GetWindowThreadProcessId(hwnd, &processId);
  const bool ownProcess = threadId != 0 && processId == GetCurrentProcessId();
  return {hwnd, !ownProcess, GetTickCount(), HISTORY_MESSAGE_LIMIT};
}

bool SendHistoryMessage(HistoryChannel* channel, UINT msg, WPARAM wParam, LPARAM lParam,
                        LRESULT* answer) {
  return Send(channel, false, msg, wParam, lParam, answer);
}

// The 8-bit WM_GETTEXTLENGTH makes Wine fetch the whole text from another process once
// more, with no timeout, to count its 8-bit form; the wide form is answered at once.
LRESULT AskHistoryLength(HistoryChannel* channel) {
  LRESULT length = 0;
  if (!Send(channel, true, WM_GETTEXTLENGTH, 0, 0, &length)) return -1;
  return length;
}
