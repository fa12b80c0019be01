// The DLL loaded, called and freed thousands of times, as callers that load it per use do
// (script hosts, plug-in managers): every cycle gives back all it took.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/sample_host_process.h"
#include "common/windows_support.h"
#include "include/massprop.h"
#include "testing/windows/own_process_host.h"
#include "testing/windows/process_heap.h"
#include "testing/windows/result_lines.h"

namespace {

constexpr MassProps kProps = {7.25, -1.5, 96.125};
constexpr int kCycles = 3000;

// What a caller's process has to give: TLS slots, handles, committed private memory,
// and the bytes of the blocks allocated in its heaps.
struct Usage {
  int freeTlsSlots;
  DWORD handles;
  SIZE_T privateBytes;
  SIZE_T heapBytes;
};

int FreeTlsSlots() {
  std::vector<DWORD> slots;
  for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) slots.push_back(slot);
  for (const DWORD slot : slots) TlsFree(slot);
  return static_cast<int>(slots.size());
}

// Wine's GetProcessHandleCount answers 0; there the handle values that are open are
// counted instead, and Wine hands out the lowest free value first.
DWORD OpenHandles() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0) return count;
  DWORD flags;
  for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
}

// The heaps, stacks and other private memory committed, as the address space says.
SIZE_T PrivateBytes() {
  SIZE_T bytes = 0;
  MEMORY_BASIC_INFORMATION region;
  for (const char* p = nullptr; VirtualQuery(p, &region, sizeof region) == sizeof region;) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
      bytes += region.RegionSize;
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    if (next <= p) break;
    p = next;
  }
  return bytes;
}

// Every allocated block of every heap of the process (the process heap, the C run-time's),
// walked block by block: a leak shows to the byte, where the committed memory hides one
// in the pages a heap holds already.
SIZE_T HeapBytes() {
  HANDLE heaps[64];
  const DWORD count = GetProcessHeaps(64, heaps);
  SIZE_T bytes = 0;
  for (DWORD i = 0; i < count && i < 64; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry = {};
    while (HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    }
    HeapUnlock(heaps[i]);
  }
  return bytes;
}

Usage Measure() { return {FreeTlsSlots(), OpenHandles(), PrivateBytes(), HeapBytes()}; }

// One cycle: load by the bare name, as a caller does; every other cycle one call (kinds
// 1 to 6 in turn) against |frame|; free. False, with the failure added, when the DLL does
// not load, a call answers wrongly, or the DLL stays loaded.
bool Cycle(int i, HWND frame) {
  const HMODULE module = LoadLibraryA(MASSPROP_DLL_NAME);
  if (module == nullptr) {
    ADD_FAILURE() << "cycle " << i << ": LoadLibraryA failed, error " << GetLastError();
    return false;
  }
  if (i % 2 == 1) {
    const auto getMassProp = reinterpret_cast<PFN_GETMASSPROP>(
        reinterpret_cast<void*>(GetProcAddress(module, "GetMassProp")));
    const unsigned int kind = 1u + static_cast<unsigned int>(i / 2 % 6);
    const double expected[] = {kProps.area, kProps.centroidX, 3.0, kProps.volume, 5.0, 6.0};
    const double answer = getMassProp(frame, kind);
    if (answer != expected[kind - 1]) {
      ADD_FAILURE() << "cycle " << i << ": kind " << kind << " answered " << answer
                    << ", not " << expected[kind - 1]
                    << (IsWindow(frame) ? "" : "; the host's window is gone");
      FreeLibrary(module);
      return false;
    }
  }
  FreeLibrary(module);
  if (GetModuleHandleA(MASSPROP_DLL_NAME) != nullptr) {
    ADD_FAILURE() << "cycle " << i << ": still loaded after FreeLibrary";
    return false;
  }
  return true;
}

TEST(LoadCyclesTest, LoadCallFreeKeepsNothing) {
  ASSERT_EQ(GetModuleHandleA(MASSPROP_DLL_NAME), nullptr);
  SampleHostOptions options;
  options.history = "Sample host -- drawing opened\r\n" + ResultLines(kProps, "newest");
  SampleHostProcess host;
  ASSERT_TRUE(host.Start(options)) << host.error();

  // The first loads bring in what stays (the system DLLs the DLL imports) and let the
  // heaps grow to what a cycle needs.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(Cycle(i, host.frame()));
  const Usage before = Measure();
  for (int i = 0; i < kCycles; ++i) ASSERT_TRUE(Cycle(i, host.frame()));
  const Usage after = Measure();

  const double perCycle =
      (static_cast<double>(after.privateBytes) - static_cast<double>(before.privateBytes)) /
      kCycles;
  std::printf(
      "[          ] %d cycles of %s: free TLS slots %d -> %d, handles %lu -> %lu, "
      "private bytes %lu -> %lu (%.1f per cycle), heap blocks' bytes %lu -> %lu\n",
      kCycles, MASSPROP_DLL_NAME, before.freeTlsSlots, after.freeTlsSlots,
      static_cast<unsigned long>(before.handles), static_cast<unsigned long>(after.handles),
      static_cast<unsigned long>(before.privateBytes),
      static_cast<unsigned long>(after.privateBytes), perCycle,
      static_cast<unsigned long>(before.heapBytes),
      static_cast<unsigned long>(after.heapBytes));
  EXPECT_EQ(after.freeTlsSlots, before.freeTlsSlots);
  EXPECT_EQ(after.handles, before.handles);
  // A heap may still grow by a page or so for the test's own bookkeeping; a leak of even
  // 100 bytes a cycle is 300 KB.
  EXPECT_LT(after.privateBytes, before.privateBytes + 128 * 1024);
  // The smallest block a leak can leave, once every other cycle, is 1,500 blocks of a few
  // bytes; what the loader and the heaps' own bookkeeping keep comes to less than a byte
  // a cycle.
  EXPECT_LE(after.heapBytes, before.heapBytes + kCycles);
}

// A host of the caller's own process whose thread holds each text message back past the
// budget of a host in another process: each cycle's call waits for its text and answers,
// and once the DLL is freed the process heap holds what it held before; nothing stays
// behind for a later load to forget.
TEST(LoadCyclesTest, LoadCallFreeWithALaggingControlOfTheCallersProcessKeepsNothing) {
  ASSERT_EQ(GetModuleHandleA(MASSPROP_DLL_NAME), nullptr);
  OwnProcessHost own(ResultLines({33.5, 3.75, 303.5}, "older") + FillerLines(300000) +
                     ResultLines(kProps, "newest"));
  ASSERT_NE(own.frame(), nullptr);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Cycle(2 * i + 1, own.frame()));
  const SIZE_T before = MeasureProcessHeap().busy;
  constexpr DWORD kHoldMs = 5500;
  DWORD fastest = 0xFFFFFFFF;
  for (int i = 0; i < 2; ++i) {
    own.HoldNextText(kHoldMs);
    const DWORD start = GetTickCount();
    ASSERT_TRUE(Cycle(1, own.frame()));  // kind 1
    fastest = std::min(fastest, GetTickCount() - start);
  }
  const SIZE_T after = MeasureProcessHeap().busy;
  std::printf(
      "[          ] %s: 2 cycles with a control of the caller's process holding its text "
      "%lu ms: each call answered, after %lu ms at least; the heap %ld bytes from its "
      "%lu\n",
      MASSPROP_DLL_NAME, static_cast<unsigned long>(kHoldMs),
      static_cast<unsigned long>(fastest),
      static_cast<long>(after) - static_cast<long>(before),
      static_cast<unsigned long>(before));
  EXPECT_GE(fastest, kHoldMs - 100);
  EXPECT_LE(after, before + 4096);
  EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
}

}  // namespace
