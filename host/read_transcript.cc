#include "host/read_transcript.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "host/send_history_message.h"

namespace {

// The largest whole copy the call allocates; a control reporting more is not believed.
constexpr unsigned long long kWholeCopyLimit = 1ull << 30;

// A block of the process heap that goes back with the scope.
struct HeapBlock {
  explicit HeapBlock(SIZE_T size)
      : bytes(static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, size))) {}
  ~HeapBlock() {
    if (bytes != nullptr) HeapFree(GetProcessHeap(), 0, bytes);
  }
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;
  char* bytes;
};

int32_t Unanswered(char* transcript, int32_t capacity) {
  // A send that failed part-way may have left bytes behind.
  std::memset(transcript, 0, static_cast<size_t>(capacity));
  return 0;
}

// Where the newest whole lines of |text| that fit into |room| bytes begin: the first line
// start (after a CR LF) from which they fit. A newest line longer than that begins them
// itself, and gives as much of its start as fits.
size_t NewestWholeLines(std::string_view text, size_t room) {
  if (text.size() <= room) return 0;
  const size_t oldest = text.size() - room;  // the first byte that may stay
  const size_t crlf = text.find("\r\n", oldest >= 2 ? oldest - 2 : 0);
  if (crlf != std::string_view::npos && crlf + 2 != text.size()) return crlf + 2;
  const size_t last = text.substr(0, oldest).rfind("\r\n");
  return last == std::string_view::npos ? 0 : last + 2;
}

// A long history: the whole text into a block of its own, then its newest whole lines
// that fit; -1 when there is no block or no answer. The answers stand at the history's
// end, and WM_GETTEXT copies from its start.
//
// The lines are not read one by one with EM_GETLINE: across processes Wine 8 answers that
// message with a reply of the wrong size now and then, and the host's process dies of it
// ("wine client error: partial write"), while one WM_GETTEXT of millions of characters
// comes across intact.
int32_t CopyWhole(HistoryChannel* channel, unsigned long long bytes, char* transcript,
                  int32_t capacity) {
  if (bytes > kWholeCopyLimit) return -1;
  const HeapBlock copy(static_cast<SIZE_T>(bytes));
  if (copy.bytes == nullptr) return -1;
  LRESULT copied = 0;
  if (!SendHistoryMessage(channel, WM_GETTEXT, static_cast<WPARAM>(bytes),
                          reinterpret_cast<LPARAM>(copy.bytes), &copied)) {
    return -1;
  }
  const LRESULT n = std::clamp<LRESULT>(copied, 0, static_cast<LRESULT>(bytes - 1));
  const std::string_view text(copy.bytes, static_cast<size_t>(n));
  const size_t room = static_cast<size_t>(capacity - 1);  // still ends in a zero byte
  const size_t from = NewestWholeLines(text, room);
  const size_t length = std::min(text.size() - from, room);
  std::memcpy(transcript, text.data() + from, length);
  return static_cast<int32_t>(length);
}

int32_t Read(HistoryChannel* channel, char* transcript, int32_t capacity, bool needsText,
             ReadReport* report) {
  LRESULT chars = AskHistoryLength(channel);
  report->reportedChars = chars;
  if (chars < 0) chars = 0;
  // WM_GETTEXT converts to the ANSI code page, where a character may take several bytes;
  // its capacity counts the terminating zero.
  CPINFO info;
  const UINT perChar =
      GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1 ? info.MaxCharSize : 1;
  const unsigned long long bytes = static_cast<unsigned long long>(chars) * perChar + 1;
  if (bytes <= static_cast<unsigned long long>(capacity)) {
    LRESULT copied = 0;
    if (!SendHistoryMessage(channel, WM_GETTEXT, static_cast<WPARAM>(bytes),
                            reinterpret_cast<LPARAM>(transcript), &copied)) {
      report->answered = false;
      return Unanswered(transcript, capacity);
    }
    return static_cast<int32_t>(
        std::clamp<LRESULT>(copied, 0, static_cast<LRESULT>(bytes - 1)));
  }
  if (!needsText) {
    report->way = ReadReport::Way::kNothing;
    return 0;
  }
  report->way = ReadReport::Way::kWholeCopy;
  report->copyBytes = bytes;
  const int32_t copied = CopyWhole(channel, bytes, transcript, capacity);
  if (copied < 0) {
    report->answered = false;
    return 0;
  }
  return copied;
}

}  // namespace

int32_t ReadTranscript(HWND hwndHistory, char* transcript, int32_t capacity, bool needsText,
                       ReadReport* report) {
  ReadReport unused;
  if (report == nullptr) report = &unused;
  *report = ReadReport();
  HistoryChannel channel = OpenHistoryChannel(hwndHistory);
  const int32_t length = Read(&channel, transcript, capacity, needsText, report);
  report->messages = HISTORY_MESSAGE_LIMIT - channel.messagesLeft;
  report->milliseconds = GetTickCount() - channel.startTicks;
  return length;
}
