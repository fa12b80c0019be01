/*
 * Walks the process heap under its lock, so other threads cannot change it midway, and tallies the
 * busy blocks.
 */
#include "testing/windows/process_heap.h"

HeapUse MeasureProcessHeap(SIZE_T size) {
  const HANDLE heap = GetProcessHeap();
  HeapUse use;
  HeapLock(heap);
  PROCESS_HEAP_ENTRY entry = {};
  while (HeapWalk(heap, &entry)) {
    if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) == 0) continue;
    use.busy += entry.cbData;
    use.ofSize += entry.cbData == size ? 1 : 0;
  }
  HeapUnlock(heap);
  return use;
}
