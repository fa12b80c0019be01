#ifndef MASSPROP_HOST_LEFT_COPIES_H_
#define MASSPROP_HOST_LEFT_COPIES_H_

#include <windows.h>

/// Controls of other threads of the caller's process that may hold a copy at a time: a
/// call finds them here, and a call that finds no room answers as unanswered.
constexpr int LEFT_COPY_CONTROLS = 8;

/// A control of another thread of the caller's process is handed a copy's block itself,
/// and may write into it after a send that timed out has returned: such a block is left
/// to it. The only state the library keeps between calls is this bounded record: at most
/// one block left per control, and one call at a time that may leave one. A block goes
/// back once the control has answered a message sent after the block was seen left to it:
/// a thread handles the messages sent to it in order.
struct CopyClaim {
  int slot = -1;         // the control's place in the record; -1: none
  char* left = nullptr;  // the block this call leaves to the control, if any
};

/// A block seen left to a control; the count tells it from a later block at the same
/// address.
struct LeftCopy {
  char* block = nullptr;  // null: none
  unsigned long leftAs = 0;
};

/// How a claim on a control's one copy went.
enum class ClaimResult {
  kClaimed,  ///< this call may hand the control a block
  kLeft,     ///< a block is left to the control: ask it something, then give the block back
  kBusy,     ///< another call holds the claim: it ends within that call's budget
  kRefused,  ///< the calling thread holds it itself (a call from inside the wait), or no
             ///< room is left in the record
};

/// The block left to |hwnd|, if any; to give back with GiveBackCaughtUp once |hwnd| has
/// answered a message sent after this.
LeftCopy CopyLeftTo(HWND hwnd);

/// Frees |seen|'s block if it is still the one left to |hwnd| (none: nothing to do).
void GiveBackCaughtUp(HWND hwnd, const LeftCopy& seen);

/// Claims |hwnd|'s one copy into |*claim|; on kLeft, |*left| is the block left to it.
/// Blocks left to windows that are gone go back first: a window that is gone gets no
/// more messages.
ClaimResult ClaimCopy(HWND hwnd, CopyClaim* claim, LeftCopy* left);

/// Ends |claim| (nothing when it holds no slot): the control keeps |claim.left| if any.
void EndClaim(const CopyClaim& claim);

#endif  // MASSPROP_HOST_LEFT_COPIES_H_
