#ifndef MASSPROP_HOST_READ_TRANSCRIPT_H_
#define MASSPROP_HOST_READ_TRANSCRIPT_H_

#include <windows.h>

#include <cstdint>

#include "host/call_budget.h"
#include "host/limits.h"

/// How a read went, for a person asking why a call answered as it did.
struct ReadReport {
  enum class Way {
    kWhole,      // a history that fits, in one WM_GETTEXT
    kNothing,    // a long history of a kind that needs no text: nothing read
    kWholeCopy,  // copied whole into a block of its own, its newest bytes kept
  };
  LRESULT reportedChars = 0;  // the wide WM_GETTEXTLENGTH; -1 when unanswered
  Way way = Way::kWhole;
  unsigned long long copyBytes = 0;  // the whole copy's block
  bool grew = false;  // the text outgrew the copy's room: the length was asked again
  /// Why a history was not read; kNone when it was (or needed no text).
  enum class Failure {
    kNone,
    kGone,          // no window: null, or gone before it answered
    kTimedOut,      // it did not answer within the call's time
    kNoCopy,        // too long to copy (past HISTORY_COPY_LIMIT), or no block to be had
    kContradicted,  // its answers contradict themselves: a count past the buffer or
                    // below 0, or every buffer it was given filled to its end
  };
  Failure failure = Failure::kNone;
  int messages = 0;        // sent to the control
  DWORD milliseconds = 0;  // the call's time, its lookups included
};

/// Copies the text of |hwndHistory| (null allowed) into |transcript|, which holds
/// |capacity| zero bytes, and yields how many bytes it copied, 0 to |capacity| - 1; the
/// rest stays zero. What it hands on ends where the control's text ended when it was
/// copied: a copy that may have been cut short is never analysed. A history whose 8-bit
/// form may not fit is long: it is copied whole into a block of the call's own and gives
/// its newest bytes that fit, from a character's start, whatever its line ends, unless
/// |needsText| is false (a kind whose answer is fixed): then nothing is read. A window that
/// is gone, does not answer within the call's |budget| (null: one that starts now), or
/// whose copy cannot be allocated gives 0 and leaves the transcript all zero. A control of
/// another thread of the caller's process is copied into a block of the call's own,
/// whatever its length, and once it has answered its length within the budget its text is
/// waited for with no bound: that thread writes into the block itself. Every path reads
/// alike: a control's text is asked for with a buffer of at least |capacity| bytes.
int32_t ReadTranscript(HWND hwndHistory, char* transcript, int32_t capacity, bool needsText,
                       ReadReport* report = nullptr, CallBudget* budget = nullptr);

#endif  // MASSPROP_HOST_READ_TRANSCRIPT_H_
