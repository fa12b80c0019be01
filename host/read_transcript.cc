#include "host/read_transcript.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "host/send_history_message.h"

namespace {

// Lines read from the newest back, looking for the label, before a long history is
// copied whole instead: one per 50,000 characters, at least 3 and at most 16. A line costs
// two messages, the whole copy one whose cost grows with the text (under Wine about as
// much as two line messages per 25,000 characters), so the lines tried cost at most about
// a quarter of the copy they may save.
constexpr LRESULT kCharsPerLine = 50000;
constexpr LRESULT kFewestLines = 3;
constexpr LRESULT kMostLines = 16;

// Longest line taken from a line message. Across processes Wine brings back little more
// than a hundred characters of a line anyway; longer lines come from the whole copy.
constexpr int32_t kLineChars = 255;

// The largest whole copy the call allocates; a control reporting more is not believed.
constexpr unsigned long long kWholeCopyLimit = 1ull << 30;

// What reading the newest lines ended in, besides a length.
constexpr int32_t kUnanswered = -1;  // a message failed: the call is over
constexpr int32_t kCopyWhole = -2;   // the lines cannot be trusted or hold no label yet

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

bool Contains(const char* text, int32_t length, const char* label) {
  const char* end = text + length;
  return std::search(text, end, label, label + std::strlen(label)) != end;
}

// Copies line |line| into |scratch| and yields the count the control answers, at most
// the size given; -1 when it did not answer. The size is twice the |chars| (and the
// paragraph mark) wanted: Wine carries it in bytes across processes, so only the first
// half of it comes back right. It must never be less than the line holds: given a line
// longer than its size, Wine's rich edit writes past the buffer in the host's process
// (seen: an exception there, and a host that answered nothing more).
int32_t GetLine(HistoryChannel* channel, LRESULT line, int32_t chars, char* scratch) {
  const WORD size = static_cast<WORD>(2 * (chars + 1));
  std::memcpy(scratch, &size, sizeof size);
  LRESULT copied = 0;
  if (!SendHistoryMessage(channel, EM_GETLINE, static_cast<WPARAM>(line),
                          reinterpret_cast<LPARAM>(scratch), &copied)) {
    return -1;
  }
  return static_cast<int32_t>(std::clamp<LRESULT>(copied, 0, size));
}

// Moves the lines placed in [front, room) to the start of the transcript.
int32_t Placed(char* transcript, int32_t room, int32_t front) {
  const int32_t length = room - front;
  std::memmove(transcript, transcript + front, static_cast<size_t>(length));
  std::memset(transcript + length, 0, static_cast<size_t>(front));
  return length;
}

// The newest lines, in order, with CR LF at each paragraph break as WM_GETTEXT gives
// them, up to the first that holds |label|; or kCopyWhole, kUnanswered.
//
// Lines are read from the newest back, each placed just before the one read after it.
// A line is trusted only when EM_GETLINE copies all of it: for the newest line what
// EM_LINELENGTH says it holds, for an older one its span up to the next line's start.
// A rich edit hands a paragraph's last line on with its mark, a CR, which counts one
// character in that span; a line wrapped on display has none.
int32_t ReadNewestLines(HistoryChannel* channel, char* transcript, int32_t capacity,
                        const char* label, int maxLines, int* lines) {
  LRESULT count = 0;
  if (!SendHistoryMessage(channel, EM_GETLINECOUNT, 0, 0, &count)) return kUnanswered;
  if (count <= 0) return kCopyWhole;  // no edit control: it has no lines

  const int32_t room = capacity - 1;  // the transcript still ends in a zero byte
  char scratch[2 * (kLineChars + 1)];
  int32_t front = room;  // the lines placed so far fill [front, room)
  LRESULT next = -1;     // start of the line placed last; -1 before the newest
  for (int read = 0; read < maxLines; ++read) {
    *lines = read;
    const LRESULT line = count - 1 - read;
    if (line < 0) return Placed(transcript, room, front);
    LRESULT start = 0;
    if (!SendHistoryMessage(channel, EM_LINEINDEX, static_cast<WPARAM>(line), 0, &start)) {
      return kUnanswered;
    }
    // Starts that do not fall strictly mean the history changed between the messages.
    if (start < 0 || (next >= 0 && start >= next)) return kCopyWhole;
    int32_t chars = 0;
    int32_t breakBytes = 0;
    if (next < 0) {
      LRESULT length = 0;
      if (!SendHistoryMessage(channel, EM_LINELENGTH, static_cast<WPARAM>(start), 0,
                              &length)) {
        return kUnanswered;
      }
      if (length < 0 || length > kLineChars) return kCopyWhole;
      chars = static_cast<int32_t>(length);
      if (chars > 0) {
        const int32_t copied = GetLine(channel, line, chars, scratch);
        if (copied < 0) return kUnanswered;
        if (copied != chars && (copied != chars + 1 || scratch[chars] != '\r')) {
          return kCopyWhole;
        }
      }
    } else {
      const LRESULT span = next - start;
      if (span > kLineChars + 1) return kCopyWhole;
      chars = static_cast<int32_t>(span);
      const int32_t copied = GetLine(channel, line, chars, scratch);
      if (copied < 0) return kUnanswered;
      if (copied != chars) return kCopyWhole;
      if (scratch[chars - 1] == '\r') {
        --chars;
        breakBytes = 2;
      }
    }
    // Older lines that no longer fit are outside what the analysis may see.
    if (chars + breakBytes > front) return Placed(transcript, room, front);
    front -= breakBytes;
    std::memcpy(transcript + front, "\r\n", static_cast<size_t>(breakBytes));
    front -= chars;
    std::memcpy(transcript + front, scratch, static_cast<size_t>(chars));
    next = start;
    *lines = read + 1;
    if (Contains(transcript + front, room - front, label)) {
      return Placed(transcript, room, front);
    }
  }
  return kCopyWhole;
}

// The whole text into a block of its own, then its newest whole lines that fit; -1 when
// there is no block or no answer. A newest line longer than that gives its start, as a
// line is read. The copy carries no display lines: here a line ends at a CR LF.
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
  const char* text = copy.bytes;
  const LRESULT n = std::clamp<LRESULT>(copied, 0, static_cast<LRESULT>(bytes - 1));
  const int32_t room = capacity - 1;
  LRESULT from = 0;
  if (n > room) {
    const std::string_view whole(text, static_cast<size_t>(n));
    const size_t oldest = static_cast<size_t>(n - room);  // the first byte that may stay
    const size_t crlf = whole.find("\r\n", oldest >= 2 ? oldest - 2 : 0);
    size_t start = 0;
    if (crlf != std::string_view::npos && crlf + 2 != whole.size()) {
      start = crlf + 2;
    } else {
      // The newest line alone is too long: it starts after the last break before it.
      const size_t last = whole.substr(0, oldest).rfind("\r\n");
      start = last == std::string_view::npos ? 0 : last + 2;
    }
    from = static_cast<LRESULT>(start);
  }
  const int32_t length = static_cast<int32_t>(std::min<LRESULT>(n - from, room));
  std::memcpy(transcript, text + from, static_cast<size_t>(length));
  return length;
}

int32_t Read(HistoryChannel* channel, char* transcript, int32_t capacity, const char* label,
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
  // A long history: WM_GETTEXT would give its oldest text, the answers are at its end.
  report->way = ReadReport::Way::kNoLines;
  if (label == nullptr) return 0;
  report->way = ReadReport::Way::kNewestLines;
  const int maxLines =
      static_cast<int>(std::clamp(chars / kCharsPerLine, kFewestLines, kMostLines));
  const int32_t length =
      ReadNewestLines(channel, transcript, capacity, label, maxLines, &report->lines);
  if (length >= 0) return length;
  if (length == kUnanswered) {
    report->answered = false;
    return Unanswered(transcript, capacity);
  }
  Unanswered(transcript, capacity);  // lines placed before the whole copy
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

int32_t ReadTranscript(HWND hwndHistory, char* transcript, int32_t capacity,
                       const char* label, ReadReport* report) {
  ReadReport unused;
  if (report == nullptr) report = &unused;
  *report = ReadReport();
  HistoryChannel channel = OpenHistoryChannel(hwndHistory);
  const int32_t length = Read(&channel, transcript, capacity, label, report);
  report->messages = HISTORY_MESSAGE_LIMIT - channel.messagesLeft;
  report->milliseconds = GetTickCount() - channel.startTicks;
  return length;
}
