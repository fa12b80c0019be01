#include "host/send_history_message.h"

#include <algorithm>

namespace {

// Across processes the waits block: a message sent to the calling thread meanwhile (one
// of the caller's own windows) waits until the call returns, instead of running inside
// the wait, where a slow handler would spend the host's time and lose its answer. A
// host answering a text message sends nothing back, so blocking cannot deadlock it.
// Within the caller's process the control's thread may itself be sending to the calling
// thread when the call begins; blocking there would hold both until the budget ran out.
UINT WaitFlags(Delivery delivery) {
  // SMTO_ABORTIFHUNG: a thread the system already counts as hung is refused at once, and
  // asked once more for a short while only.
  return delivery == Delivery::kOtherProcess ? SMTO_BLOCK | SMTO_ABORTIFHUNG
                                             : SMTO_ABORTIFHUNG;
}

// The message's form: its 8-bit one, or its wide one.
enum class Form { kEightBit, kWide };
// How long a send may wait: within the call's budget, or until the control's thread has
// handled it, as SendMessage waits.
enum class Wait { kBounded, kUntilHandled };

bool SendTimeout(const HistoryChannel& channel, Form form, UINT msg, WPARAM wParam,
                 LPARAM lParam, UINT flags, DWORD timeoutMs, DWORD_PTR* result) {
  const LRESULT sent =
      form == Form::kWide
          ? SendMessageTimeoutW(channel.hwnd, msg, wParam, lParam, flags, timeoutMs, result)
          : SendMessageTimeoutA(channel.hwnd, msg, wParam, lParam, flags, timeoutMs,
                                result);
  return sent != 0;
}

// A send to a window that is gone, or that goes away before its thread handles the
// message, comes back as a success with 0 wherever the window system answers in the
// window's place: a direct call, a thread of our process, and now and then a host whose
// control goes while the message is on its way. A 0 from a window that is gone by then
// is no answer; any other answer came from the control, whatever became of it after.
bool GoneUnanswered(const HistoryChannel& channel, LRESULT answer) {
  return answer == 0 && GetWindowThreadProcessId(channel.hwnd, nullptr) == 0;
}

bool Send(HistoryChannel* channel, Form form, Wait wait, UINT msg, WPARAM wParam,
          LPARAM lParam, LRESULT* answer) {
  CallBudget* budget = channel->budget;
  if (budget->messagesLeft <= 0) return false;
  --budget->messagesLeft;
  if (channel->delivery == Delivery::kDirect || wait == Wait::kUntilHandled) {
    // A window of the calling thread: its procedure runs now, there is nothing to wait
    // for. Another thread's: the calling thread handles what is sent to it meanwhile.
    *answer = form == Form::kWide ? SendMessageW(channel->hwnd, msg, wParam, lParam)
                                  : SendMessageA(channel->hwnd, msg, wParam, lParam);
    return !GoneUnanswered(*channel, *answer);
  }
  DWORD remaining = RemainingMs(*budget);
  if (remaining == 0) return false;
  const UINT flags = WaitFlags(channel->delivery);
  DWORD_PTR result = 0;
  SetLastError(0);
  if (!SendTimeout(*channel, form, msg, wParam, lParam, flags, remaining, &result)) {
    // A timeout with time left is the hung test's refusal. It also refuses a thread that
    // idled 5 s in its message loop and has just been woken, until it fetches its next
    // message: of callers arriving together most are refused at once (52 to 62 of 64
    // under Wine), and without the test each gets its answer.
    if (GetLastError() != ERROR_TIMEOUT || budget->messagesLeft <= 0) return false;
    remaining = RemainingMs(*budget);
    if (remaining == 0) return false;
    --budget->messagesLeft;
    if (!SendTimeout(*channel, form, msg, wParam, lParam, flags & ~UINT{SMTO_ABORTIFHUNG},
                     std::min<DWORD>(remaining, HUNG_RETRY_MS), &result)) {
      return false;
    }
  }
  *answer = static_cast<LRESULT>(result);
  return !GoneUnanswered(*channel, *answer);
}

}  // namespace

// A thread of our own process is handed our buffer pointer as it stands (nothing is
// marshalled), and handles the message whenever it gets round to it, also after a
// timed-out send would have returned. Across processes the system copies the answer into
// our buffer only while we wait.
Delivery DeliveryTo(HWND hwnd) {
  DWORD processId = 0;
  const DWORD threadId = GetWindowThreadProcessId(hwnd, &processId);
  if (threadId == 0 || processId != GetCurrentProcessId()) return Delivery::kOtherProcess;
  return threadId == GetCurrentThreadId() ? Delivery::kDirect : Delivery::kOwnProcess;
}

HistoryChannel OpenHistoryChannel(HWND hwnd, CallBudget* budget) {
  return {hwnd, DeliveryTo(hwnd), budget};
}

bool SendTextMessage(HistoryChannel* channel, WPARAM capacity, char* buffer,
                     LRESULT* copied) {
  const Wait wait =
      channel->delivery == Delivery::kOwnProcess ? Wait::kUntilHandled : Wait::kBounded;
  return Send(channel, Form::kEightBit, wait, WM_GETTEXT, capacity,
              reinterpret_cast<LPARAM>(buffer), copied);
}

// The 8-bit WM_GETTEXTLENGTH makes Wine fetch the whole text from another process once
// more, with no timeout, to count its 8-bit form; the wide form is answered at once.
LRESULT AskHistoryLength(HistoryChannel* channel) {
  LRESULT length = 0;
  if (!Send(channel, Form::kWide, Wait::kBounded, WM_GETTEXTLENGTH, 0, 0, &length)) {
    return -1;
  }
  return length < 0 ? 0 : length;  // no text has a negative length
}
