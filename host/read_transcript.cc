#include "host/read_transcript.h"

#include <cstring>

#include "host/send_history_message.h"
#include "query/transcript.h"

int32_t ReadTranscript(HWND hwndHistory, char* transcript) {
  const HistoryChannel channel = OpenHistoryChannel(hwndHistory);
  // Characters without the terminating zero; may exceed what WM_GETTEXT then copies,
  // since the system allows for double-byte characters when it converts.
  LRESULT reported = 0;
  if (!SendHistoryMessage(channel, WM_GETTEXTLENGTH, 0, 0, &reported)) reported = 0;
  if (reported < 0) reported = 0;
  if (reported > TRANSCRIPT_CAPACITY) reported = TRANSCRIPT_CAPACITY;
  const int32_t length = static_cast<int32_t>(reported);

  // The capacity counts the terminating zero, so the control's last character stays out
  // when the report is exact. The answer (characters copied) is not needed: the zero fill
  // makes the rest of the reported span read as zero bytes.
  LRESULT copied = 0;
  if (!SendHistoryMessage(channel, WM_GETTEXT, static_cast<WPARAM>(length),
                          reinterpret_cast<LPARAM>(transcript), &copied)) {
    // A send that failed part-way may have left bytes behind.
    std::memset(transcript, 0, static_cast<size_t>(length));
    return 0;
  }
  return length;
}
