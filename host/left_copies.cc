#include "host/left_copies.h"

namespace {

// One control's place: free (no window), claimed by a call (its thread), or holding the
// block left to the control.
struct Slot {
  HWND hwnd;
  DWORD claimedBy;  // the claiming call's thread; 0: no claim
  char* left;
  unsigned long leftAs;  // g_blocksLeft when |left| was left
};

// Zero-filled at load: no constructor runs, and the lock is SRWLOCK_INIT.
Slot g_slots[LEFT_COPY_CONTROLS];
unsigned long g_blocksLeft = 0;
SRWLOCK g_lock = SRWLOCK_INIT;

struct Locked {
  Locked() { AcquireSRWLockExclusive(&g_lock); }
  ~Locked() { ReleaseSRWLockExclusive(&g_lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

void Free(Slot* slot) {
  HeapFree(GetProcessHeap(), 0, slot->left);
  *slot = Slot();
}

Slot* SlotOf(HWND hwnd) {
  for (Slot& slot : g_slots) {
    if (slot.hwnd == hwnd) return &slot;
  }
  return nullptr;
}

}  // namespace

LeftCopy CopyLeftTo(HWND hwnd) {
  const Locked locked;
  const Slot* slot = SlotOf(hwnd);
  if (slot == nullptr || slot->claimedBy != 0) return LeftCopy();
  return {slot->left, slot->leftAs};
}

void GiveBackCaughtUp(HWND hwnd, const LeftCopy& seen) {
  if (seen.block == nullptr) return;
  const Locked locked;
  Slot* slot = SlotOf(hwnd);
  // Another block may have been left since at the same address, by a call whose text
  // message may still be on its way.
  if (slot != nullptr && slot->claimedBy == 0 && slot->left == seen.block &&
      slot->leftAs == seen.leftAs) {
    Free(slot);
  }
}

ClaimResult ClaimCopy(HWND hwnd, CopyClaim* claim, LeftCopy* left) {
  const Locked locked;
  for (Slot& slot : g_slots) {
    if (slot.hwnd != nullptr && slot.claimedBy == 0 &&
        GetWindowThreadProcessId(slot.hwnd, nullptr) == 0) {
      Free(&slot);
    }
  }
  Slot* slot = SlotOf(hwnd);
  if (slot != nullptr && slot->claimedBy != 0) {
    return slot->claimedBy == GetCurrentThreadId() ? ClaimResult::kRefused
                                                   : ClaimResult::kBusy;
  }
  if (slot != nullptr) {
    *left = {slot->left, slot->leftAs};
    return ClaimResult::kLeft;
  }
  slot = SlotOf(nullptr);
  if (slot == nullptr) return ClaimResult::kRefused;
  *slot = {hwnd, GetCurrentThreadId(), nullptr, 0};
  *claim = {static_cast<int>(slot - g_slots), nullptr};
  return ClaimResult::kClaimed;
}

void EndClaim(const CopyClaim& claim) {
  if (claim.slot < 0) return;
  const Locked locked;
  Slot& slot = g_slots[claim.slot];
  if (claim.left == nullptr) {
    slot = Slot();
    return;
  }
  slot.claimedBy = 0;
  slot.left = claim.left;
  slot.leftAs = ++g_blocksLeft;
}
