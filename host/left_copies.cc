#include "host/left_copies.h"

namespace {

// One control's place: free (no window), claimed by a call (its thread), or holding the
// block left to the control.
struct Slot {
  HWND hwnd;
  DWORD claimedBy;  // the claiming call's thread; 0: no claim
  char* left;
};

// Zero-filled at load: no constructor runs, and the lock is SRWLOCK_INIT.
Slot g_slots[LEFT_COPY_CONTROLS];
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

char* CopyLeftTo(HWND hwnd) {
  const Locked locked;
  const Slot* slot = SlotOf(hwnd);
  return slot != nullptr && slot->claimedBy == 0 ? slot->left : nullptr;
}

void GiveBackCaughtUp(HWND hwnd, char* block) {
  if (block == nullptr) return;
  const Locked locked;
  Slot* slot = SlotOf(hwnd);
  if (slot != nullptr && slot->claimedBy == 0 && slot->left == block) Free(slot);
}

ClaimResult ClaimCopy(HWND hwnd, CopyClaim* claim, char** left) {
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
    *left = slot->left;
    return ClaimResult::kLeft;
  }
  slot = SlotOf(nullptr);
  if (slot == nullptr) return ClaimResult::kRefused;
  *slot = {hwnd, GetCurrentThreadId(), nullptr};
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
}
