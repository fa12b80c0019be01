#include "host/read_transcript.h"

#include <algorithm>
#include <cstring>

#include "host/send_history_message.h"
#include "query/transcript.h"

namespace {

// A long history fills at most this much, so that the buffer still ends in a zero byte
// as after WM_GETTEXT.
constexpr int32_t kLineRoom = TRANSCRIPT_CAPACITY - 1;

// Room to read a line of up to half this many characters when the transcript buffer has
// not twice its length free any more.
constexpr int32_t kScratchBytes = 512;

// Copies the first |count| characters of line |line|, its break included where the
// control copies one, to the start of |room|, which has at least 2 * |count| free
// bytes; yields the number copied, or -1 when the control did not answer.
//
// EM_GETLINE is given twice the characters wanted as its size: Wine carries that size in
// bytes across processes, so that only the first half of the characters comes back
// right and the rest of the buffer fills with stale bytes. Only |count| are kept.
int32_t CopyLine(const HistoryChannel& channel, LRESULT line, char* room, int32_t count) {
  // The size goes in the buffer's first WORD; count >= 1 makes it cover only our room.
  const WORD size = static_cast<WORD>(2 * count);
  std::memcpy(room, &size, sizeof size);
  // Answers the characters copied, at most the size, with no terminating zero counted;
  // a rich edit adds its paragraph mark (a CR) and a zero byte where the size allows.
  LRESULT copied = 0;
  if (!SendHistoryMessage(channel, EM_GETLINE, static_cast<WPARAM>(line),
                          reinterpret_cast<LPARAM>(room), &copied)) {
    return -1;
  }
  if (copied <= 0) return 0;
  if (copied > count) copied = count;
  return static_cast<int32_t>(copied);
}

// A line message that failed or timed out leaves the transcript empty, as a failed
// WM_GETTEXT does; lines placed before it are wiped.
int32_t Unanswered(char* transcript) {
  std::memset(transcript, 0, static_cast<size_t>(TRANSCRIPT_CAPACITY));
  return 0;
}

// The newest whole lines that fit into kLineRoom bytes, in order, with CR LF at each
// paragraph break, as WM_GETTEXT would have given them; then zero bytes. Yields their
// length, or -1 for a control that does not answer line messages (it has no lines).
//
// Lines are read from the newest back, each placed just before the one read after it,
// and the block is moved to the front at the end: the call's buffer is all the room
// there is. Two messages a line: EM_LINEINDEX gives where the line starts, so that it
// spans up to the next line's start, its break included (a paragraph mark counts one
// character there, an edit control's CR LF two, a wrapped display line has none), and
// EM_GETLINE copies that span. The break is whatever of the span is not text.
int32_t ReadNewestLines(const HistoryChannel& channel, char* transcript) {
  LRESULT count = 0;
  // Display lines, at least 1 for an edit control; 0 from a window that is no edit.
  if (!SendHistoryMessage(channel, EM_GETLINECOUNT, 0, 0, &count)) return 0;
  if (count <= 0) return -1;

  char scratch[kScratchBytes];
  int32_t front = kLineRoom;  // the lines placed so far fill [front, kLineRoom)
  int32_t placedChars = 0;    // characters among them that are not line ends
  LRESULT next = -1;          // start of the line placed last; -1 before the newest line
  for (LRESULT line = count - 1; line >= 0 && front > 0; --line) {
    LRESULT start = 0;
    // Index of the line's first character; -1 for a line beyond the last.
    if (!SendHistoryMessage(channel, EM_LINEINDEX, static_cast<WPARAM>(line), 0, &start)) {
      return Unanswered(transcript);
    }
    // Starts that do not fall strictly mean the history changed between the messages:
    // what was read already is whole, newer text, and the read ends there. Falling
    // starts also bound the walk, since each line then takes at least one byte.
    if (start < 0 || (next >= 0 && start >= next)) break;
    LRESULT span = next - start;
    // The newest line has no break and no next start: its length (without a break, of
    // the line holding that index) is its span.
    if (next < 0 &&
        !SendHistoryMessage(channel, EM_LINELENGTH, static_cast<WPARAM>(start), 0, &span)) {
      return Unanswered(transcript);
    }
    if (span < 0) break;
    // CopyLine needs twice the span free to read into: the bytes before |front| when
    // they suffice, else the scratch, which takes any ordinary line.
    bool cut = false;
    if (span > front || (2 * span > front && 2 * span > kScratchBytes)) {
      // Older lines that no longer fit stay out. The newest line with text, when it is
      // that long, still gives its start: EM_GETLINE reads lines from their start only.
      if (placedChars > 0) break;
      span = std::min(front, std::max(front, kScratchBytes) / 2);
      cut = true;
    }
    const int32_t want = static_cast<int32_t>(span);
    char* const area = 2 * want <= front ? transcript : scratch;
    int32_t chars = want > 0 ? CopyLine(channel, line, area, want) : 0;
    if (chars < 0) return Unanswered(transcript);
    // A rich edit hands a paragraph's line on with its mark, a CR: that is the break.
    if (chars > 0 && area[chars - 1] == '\r') --chars;
    // Only empty lines follow a cut line, so a paragraph break ends it.
    const int32_t breakBytes = next >= 0 && (cut || chars < want) ? 2 : 0;
    if (chars + breakBytes > front) break;
    const int32_t end = front - breakBytes;
    std::memmove(transcript + end - chars, area, static_cast<size_t>(chars));
    if (breakBytes > 0) std::memcpy(transcript + end, "\r\n", 2);
    front = end - chars;
    placedChars += chars;
    next = start;
    if (cut) break;
  }
  const int32_t length = kLineRoom - front;
  std::memmove(transcript, transcript + front, static_cast<size_t>(length));
  std::memset(transcript + length, 0, static_cast<size_t>(TRANSCRIPT_CAPACITY - length));
  return length;
}

// The start of the text, as much as the buffer takes: the capacity counts the
// terminating zero, so the control's last character stays out when the report is exact.
// The answer (characters copied) is not needed: the zero fill makes the rest of the
// reported span read as zero bytes.
int32_t ReadFromStart(const HistoryChannel& channel, int32_t length, char* transcript) {
  LRESULT copied = 0;
  if (!SendHistoryMessage(channel, WM_GETTEXT, static_cast<WPARAM>(length),
                          reinterpret_cast<LPARAM>(transcript), &copied)) {
    // A send that failed part-way may have left bytes behind.
    std::memset(transcript, 0, static_cast<size_t>(length));
    return 0;
  }
  return length;
}

}  // namespace

int32_t ReadTranscript(HWND hwndHistory, char* transcript) {
  const HistoryChannel channel = OpenHistoryChannel(hwndHistory);
  // Characters without the terminating zero, paragraph breaks as CR LF; may exceed what
  // WM_GETTEXT then copies, since the system allows for double-byte characters.
  LRESULT reported = 0;
  if (!SendHistoryMessage(channel, WM_GETTEXTLENGTH, 0, 0, &reported)) reported = 0;
  if (reported < 0) reported = 0;
  if (reported > TRANSCRIPT_CAPACITY) {
    // The newest lines hold the latest answers; WM_GETTEXT would give the oldest.
    const int32_t length = ReadNewestLines(channel, transcript);
    if (length >= 0) return length;
    reported = TRANSCRIPT_CAPACITY;
  }
  return ReadFromStart(channel, static_cast<int32_t>(reported), transcript);
}
