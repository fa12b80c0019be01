#include "host/read_transcript.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "host/heap_block.h"
#include "host/send_history_message.h"

namespace {

// The ANSI code page that WM_GETTEXT converts to, asked once per read.
struct AnsiCodePage {
  unsigned long long maxCharSize;  // the most bytes one character takes
  BYTE leadBytes[MAX_LEADBYTES];   // first bytes of two-byte characters: ranges, 0-ended
};

AnsiCodePage AskAnsiCodePage() {
  CPINFO info;
  if (!GetCPInfo(CP_ACP, &info) || info.MaxCharSize <= 1) return {1, {}};
  AnsiCodePage codePage = {info.MaxCharSize, {}};
  std::memcpy(codePage.leadBytes, info.LeadByte, sizeof codePage.leadBytes);
  return codePage;
}

bool IsLeadByte(const AnsiCodePage& codePage, char c) {
  const BYTE byte = static_cast<BYTE>(c);
  for (int i = 0; i + 1 < MAX_LEADBYTES && codePage.leadBytes[i] != 0; i += 2) {
    if (byte >= codePage.leadBytes[i] && byte <= codePage.leadBytes[i + 1]) return true;
  }
  return false;
}

// A copy of |count| bytes into |capacity| (which counts the terminating zero) may have
// been cut when it fills the buffer to within one character: the text may go on.
bool MayBeCut(LRESULT count, unsigned long long capacity, unsigned long long perChar) {
  return static_cast<unsigned long long>(count) + perChar >= capacity;
}

// Room a whole copy leaves beyond the reported size, for what the host prints between
// the length and the copy.
unsigned long long RoomToGrow(unsigned long long bytes) {
  return std::max(4096ull, bytes / 8);
}

// The block a whole copy of |chars| characters takes, its room to grow included. A 64-bit
// control may report any length: past what a block could ever be, the size saturates
// rather than wraps to a small block that seems to fit.
unsigned long long CopyBytes(LRESULT chars, unsigned long long perChar) {
  constexpr unsigned long long kLargest = ~0ull;
  const unsigned long long n = static_cast<unsigned long long>(chars);
  if (n > kLargest / 2 / perChar) return kLargest;
  const unsigned long long text = n * perChar + 1;
  return text + RoomToGrow(text);
}

// A read that failed: the transcript back to all zero, why in |report|; yields the
// length handed on, 0.
int32_t FailRead(char* transcript, int32_t capacity, ReadReport* report,
                 ReadReport::Failure failure) {
  // A send that failed part-way may have left bytes behind.
  std::memset(transcript, 0, static_cast<size_t>(capacity));
  report->failure = failure;
  return 0;
}

// Why a send to the control failed: the window is gone (or never was), or it is there
// and did not answer in time.
ReadReport::Failure SendFailure(const HistoryChannel& channel) {
  return GetWindowThreadProcessId(channel.hwnd, nullptr) == 0
             ? ReadReport::Failure::kGone
             : ReadReport::Failure::kTimedOut;
}

// A count of bytes copied that the control could not have copied into |capacity| bytes
// (which count the terminating zero): below 0, or past the buffer.
bool CountContradicts(LRESULT count, unsigned long long capacity) {
  return count < 0 || static_cast<unsigned long long>(count) >= capacity;
}

// Where the newest |room| bytes of |text| begin: the answers stand at the text's end,
// whatever its line ends and however long its lines. The start is a character's: in a
// double-byte code page a byte's role depends on the bytes before it, so the walk starts
// after the last CR or LF before the cut (never a character's second byte) and steps
// over whole characters; one that straddles the cut is left out.
size_t NewestBytes(std::string_view text, size_t room, const AnsiCodePage& codePage) {
  if (text.size() <= room) return 0;
  const size_t oldest = text.size() - room;  // the first byte that may stay
  if (codePage.maxCharSize < 2) return oldest;
  const size_t lineEnd = text.find_last_of("\r\n", oldest - 1);
  size_t at = lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
  while (at < oldest) at += IsLeadByte(codePage, text[at]) ? 2 : 1;
  return std::min(at, text.size());
}

// The whole text of |chars| characters into a block of its own, then its newest bytes
// that fit; -1 when there is no block or no answer, or the control's counts contradict
// themselves (a count past the block, or a text that outgrew its room twice), with why
// in |report|.
// The answers stand at the history's end, and WM_GETTEXT copies from its start.
//
// The lines are not read one by one with EM_GETLINE: across processes Wine 8 answers that
// message with a reply of the wrong size now and then, and the host's process dies of it
// ("wine client error: partial write"), while one WM_GETTEXT of millions of characters
// comes across intact.
//
// A control of another thread of our process writes into the block itself, while the
// send waits for it; the block goes back once the send has returned. Built without
// exceptions, nothing frees it on the way out of a frame that is unwound or a thread that
// ends inside the wait: the control keeps it then, to write into.
int32_t CopyWhole(HistoryChannel* channel, LRESULT chars, const AnsiCodePage& codePage,
                  char* transcript, int32_t capacity, ReadReport* report) {
  const unsigned long long perChar = codePage.maxCharSize;
  const auto fail = [report](ReadReport::Failure why) {
    report->failure = why;
    return -1;
  };
  for (int copy = 0; copy < 2; ++copy) {
    if (copy > 0) {
      report->grew = true;
      chars = AskHistoryLength(channel);
      if (chars < 0) return fail(SendFailure(*channel));
    }
    // Never less than the caller's transcript, which the other paths copy into: a control
    // that reports less than it holds reads as it does there.
    const unsigned long long bytes =
        std::max(CopyBytes(chars, perChar), static_cast<unsigned long long>(capacity));
    report->copyBytes = bytes;
    if (bytes > HISTORY_COPY_LIMIT) return fail(ReadReport::Failure::kNoCopy);
    const HeapBlock block(static_cast<SIZE_T>(bytes));
    if (block.bytes == nullptr) return fail(ReadReport::Failure::kNoCopy);
    LRESULT copied = 0;
    if (!SendTextMessage(channel, static_cast<WPARAM>(bytes), block.bytes, &copied)) {
      return fail(SendFailure(*channel));
    }
    if (CountContradicts(copied, bytes)) return fail(ReadReport::Failure::kContradicted);
    const LRESULT n = copied;
    if (MayBeCut(n, bytes, perChar)) continue;  // grew by more than its room
    const std::string_view whole(block.bytes, static_cast<size_t>(n));
    const size_t room = static_cast<size_t>(capacity - 1);  // still ends in a zero byte
    const size_t from = NewestBytes(whole, room, codePage);
    const size_t length = std::min(whole.size() - from, room);
    std::memcpy(transcript, whole.data() + from, length);
    return static_cast<int32_t>(length);
  }
  // It filled every block to its end: a host printing between the messages grows by
  // less than a copy's room, so this one's length and its text do not agree.
  return fail(ReadReport::Failure::kContradicted);
}

// ReadTranscript's work on an open channel: the length, then the text, into the
// transcript or by a whole copy.
int32_t ReadHistory(HistoryChannel* channel, char* transcript, int32_t capacity,
                    bool needsText, ReadReport* report) {
  LRESULT chars = AskHistoryLength(channel);
  report->reportedChars = chars;
  // Nothing more to ask a control that did not answer.
  if (chars < 0) return FailRead(transcript, capacity, report, SendFailure(*channel));
  // Fits: the whole text and a character more, so that a copy that fills the buffer
  // tells that the text went on.
  const AnsiCodePage codePage = AskAnsiCodePage();
  const unsigned long long perChar = codePage.maxCharSize;
  // The first test keeps the product from wrapping, whatever length was reported.
  const unsigned long long room = static_cast<unsigned long long>(capacity);
  const bool fits = static_cast<unsigned long long>(chars) < room / perChar &&
                    (static_cast<unsigned long long>(chars) + 1) * perChar < room;
  if (fits && !HandsOverOurPointer(*channel)) {
    // The whole buffer, not the length's worth: the host may print between the messages.
    LRESULT copied = 0;
    if (!SendTextMessage(channel, static_cast<WPARAM>(capacity), transcript, &copied)) {
      return FailRead(transcript, capacity, report, SendFailure(*channel));
    }
    if (CountContradicts(copied, static_cast<unsigned long long>(capacity))) {
      return FailRead(transcript, capacity, report, ReadReport::Failure::kContradicted);
    }
    const LRESULT n = copied;
    if (!needsText || !MayBeCut(n, static_cast<unsigned long long>(capacity), perChar)) {
      return static_cast<int32_t>(n);
    }
    // It grew past the buffer in between: a long history now, the text cut is dropped.
    std::memset(transcript, 0, static_cast<size_t>(capacity));
    report->grew = true;
    chars = AskHistoryLength(channel);
    if (chars < 0) return FailRead(transcript, capacity, report, SendFailure(*channel));
  } else if (!fits && !needsText) {
    report->way = ReadReport::Way::kNothing;
    return 0;
  }
  // A control of another thread of our own process copies into a block of the call's own,
  // also when the text would fit our buffer.
  report->way = ReadReport::Way::kWholeCopy;
  const int32_t copied = CopyWhole(channel, chars, codePage, transcript, capacity, report);
  if (copied < 0) return FailRead(transcript, capacity, report, report->failure);
  return copied;
}

}  // namespace

int32_t ReadTranscript(HWND hwndHistory, char* transcript, int32_t capacity, bool needsText,
                       ReadReport* report, CallBudget* budget) {
  ReadReport unused;
  if (report == nullptr) report = &unused;
  *report = ReadReport();
  CallBudget own;
  if (budget == nullptr) {
    own = StartCallBudget();
    budget = &own;
  }
  const int messagesBefore = budget->messagesLeft;
  HistoryChannel channel = OpenHistoryChannel(hwndHistory, budget);
  const int32_t length = ReadHistory(&channel, transcript, capacity, needsText, report);
  report->messages = messagesBefore - budget->messagesLeft;
  report->milliseconds = GetTickCount() - budget->startTicks;
  return length;
}
