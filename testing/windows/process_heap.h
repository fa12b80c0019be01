#ifndef MASSPROP_TESTING_WINDOWS_PROCESS_HEAP_H_
#define MASSPROP_TESTING_WINDOWS_PROCESS_HEAP_H_

#include <windows.h>

/// The process heap's busy blocks: their bytes, and how many are of |size| bytes.
struct HeapUse {
  SIZE_T busy = 0;
  int ofSize = 0;
};
HeapUse MeasureProcessHeap(SIZE_T size = 0);

#endif  // MASSPROP_TESTING_WINDOWS_PROCESS_HEAP_H_
