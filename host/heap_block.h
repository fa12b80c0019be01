#ifndef MASSPROP_HOST_HEAP_BLOCK_H_
#define MASSPROP_HOST_HEAP_BLOCK_H_

#include <windows.h>

/// A block of the process heap (zero-filled with HEAP_ZERO_MEMORY in |flags|) that goes
/// back when its scope ends normally (the library is built without exceptions: a frame
/// unwound past it leaves it allocated); |bytes| is null when none could be had.
struct HeapBlock {
  explicit HeapBlock(SIZE_T size, DWORD flags = 0)
      : bytes(static_cast<char*>(HeapAlloc(GetProcessHeap(), flags, size))) {}
  ~HeapBlock() {
    if (bytes != nullptr) HeapFree(GetProcessHeap(), 0, bytes);
  }
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;
  char* bytes;
};

#endif  // MASSPROP_HOST_HEAP_BLOCK_H_
