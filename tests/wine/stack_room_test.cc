// Calls from threads with little stack left, against the sample host in its own process:
// the call fits into what the thread has, and answers.

#include <windows.h>

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/sample_host_process.h"
#include "query/kinds.h"
#include "testing/windows/call_on_stack.h"
#include "testing/windows/mass_prop_library.h"
#include "testing/windows/own_process_host.h"
#include "testing/windows/result_lines.h"

namespace {

constexpr MassProps kOlder = {12.5, 3.25, 150.0};
constexpr MassProps kNewest = {7.25, -1.5, 96.125};
constexpr unsigned char kPaint = 0xA5;

// What each kind answers with kNewest the newest result; 0.0 past the table.
double Expected(unsigned int kind) {
  const double answers[] = {kNewest.area, kNewest.centroidX, 3.0, kNewest.volume, 5.0, 6.0};
  static_assert(std::size(answers) == KIND_COUNT, "an answer for each kind");
  return kind >= 1 && kind <= KIND_COUNT ? answers[kind - 1] : 0.0;
}

// Bytes of the calling thread's stack below a local of the caller: down to the bottom of
// the stack's reservation, guard pages included.
__attribute__((noinline)) size_t StackRoom() {
  volatile char here = 0;
  MEMORY_BASIC_INFORMATION region;
  if (VirtualQuery(const_cast<char*>(&here), &region, sizeof region) == 0) return 0;
  return static_cast<size_t>(const_cast<char*>(&here) -
                             static_cast<const char*>(region.AllocationBase));
}

// One call of GetMassProp on a thread of its own, made where |room| bytes of the thread's
// stack are left, and what it found.
struct StackCall {
  PFN_GETMASSPROP getMassProp;
  HWND hwnd;
  unsigned int kind;
  size_t room;
  size_t roomAtCall = 0;  // as measured right before the call
  size_t deepest = 0;     // bytes below that point the call wrote to
  double answer = -1.0;
  bool returned = false;
};

// Fills |bytes| below the caller's frame with kPaint; alloca touches them page by page
// from the top, as the stack's guard page wants.
__attribute__((noinline)) void PaintBelow(size_t bytes) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(alloca(bytes));
  for (size_t i = bytes; i-- > 0;) p[i] = kPaint;
}

__attribute__((noinline)) void CallHere(StackCall* call) {
  call->roomAtCall = StackRoom();
  // All of the room but its last 12 KB: Wine's guard pages take the last 8 KB, and
  // touching them ends the process.
  const size_t painted = call->roomAtCall - 12 * 1024;
  PaintBelow(painted);
  volatile char top = 0;
  call->answer = call->getMassProp(call->hwnd, call->kind);
  call->returned = true;
  const unsigned char* low =
      reinterpret_cast<const unsigned char*>(const_cast<char*>(&top)) - painted;
  size_t untouched = 0;
  while (untouched < painted && low[untouched] == kPaint) ++untouched;
  call->deepest = painted - untouched;
}

// Uses up all of the stack but |call->room| bytes, then calls.
__attribute__((noinline)) void CallWithRoom(StackCall* call, size_t excess) {
  volatile char* used = static_cast<volatile char*>(alloca(excess));
  used[0] = 0;
  CallHere(call);
}

DWORD WINAPI RunStackCall(void* parameter) {
  auto* call = static_cast<StackCall*>(parameter);
  // CallWithRoom's and CallHere's own frames take the last 100 bytes or so.
  const size_t room = StackRoom();
  CallWithRoom(call, room > call->room ? room - call->room : 0);
  return 0;
}

// Runs |call| on a new thread of the default stack size; true when it returned.
bool RunOnNewThread(StackCall* call) {
  const HANDLE thread = CreateThread(nullptr, 0, RunStackCall, call, 0, nullptr);
  if (thread == nullptr) return false;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return call->returned;
}

class StackRoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.loaded());
    ASSERT_TRUE(host_.Start()) << host_.error();
  }

  // GetMassProp(frame, kind) from a new thread with |room| bytes of stack left.
  StackCall CallWith(size_t room, unsigned int kind) {
    StackCall call{library_.byName(), host_.frame(), kind, room};
    EXPECT_TRUE(RunOnNewThread(&call)) << "the calling thread died";
    return call;
  }

  MassPropLibrary library_;
  SampleHostProcess host_;
};

// A history that fits into the transcript, and a long one that is copied whole.
std::vector<std::string> Histories() {
  return {
      ResultLines(kOlder, "older") + ResultLines(kNewest, "newest"),
      ResultLines(kOlder, "older") + FillerLines(200000) + ResultLines(kNewest, "newest")};
}

// With 24 KB left the transcript cannot be on the stack; with 72 KB it could, but what
// the call calls and the guard pages would not fit below it (a call there used to end the
// thread); 90 KB hold both. Each call answers.
TEST_F(StackRoomTest, AnswersWithLittleStackLeft) {
  for (const std::string& history : Histories()) {
    ASSERT_TRUE(host_.SetHistory(history));
    for (const size_t room : {24u * 1024, 72u * 1024, 90u * 1024}) {
      SCOPED_TRACE(testing::Message() << "history of " << history.size() << " bytes, "
                                      << room << " bytes of stack left");
      for (unsigned int kind = 1; kind <= FIRST_UNKNOWN_KIND; ++kind) {
        const StackCall call = CallWith(room, kind);
        ASSERT_TRUE(call.returned) << "kind " << kind;
        EXPECT_EQ(call.answer, Expected(kind)) << "kind " << kind;
        EXPECT_LE(call.roomAtCall, room) << "the thread had more room than meant";
        EXPECT_GE(call.roomAtCall, room - 1024) << "the thread had less room than meant";
      }
    }
  }
}

// How much stack a call takes below its caller, with a thread's ordinary room (the
// transcript on the stack) and with little room (the transcript in a heap block): within
// what the header and the reference say, about 66 KB and about 1.5 KB. Either way the
// thread needs 24 KB left (AnswersWithLittleStackLeft), for the guard area below.
TEST_F(StackRoomTest, StackUsePerPath) {
  struct Path {
    const char* name;
    size_t room;
    size_t bound;
  };
  const Path paths[] = {{"on the stack", 512 * 1024, 66 * 1024},
                        {"in a heap block", 48 * 1024, 2 * 1024}};
  for (const Path& path : paths) {
    size_t deepest = 0;
    for (const std::string& history : Histories()) {
      ASSERT_TRUE(host_.SetHistory(history));
      for (const unsigned int kind : {1u, 2u, 3u, 4u}) {
        const StackCall call = CallWith(path.room, kind);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.answer, Expected(kind)) << "kind " << kind;
        if (call.deepest > deepest) deepest = call.deepest;
      }
    }
    std::printf("[          ] %s: the transcript %s, the call wrote %lu bytes deep\n",
                MASSPROP_DLL_NAME, path.name, static_cast<unsigned long>(deepest));
    std::fflush(stdout);
    EXPECT_LE(deepest, path.bound) << path.name;
  }
}

// The stack a handler of the calling thread's window had the last time it ran.
size_t g_handlerRoom = 0;

LRESULT CALLBACK RoomNotingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_APP) return DefWindowProcA(hwnd, msg, wParam, lParam);
  g_handlerRoom = StackRoom();
  return 0;
}

// From one frame, so that both start from the same stack: the call, or the caller's own
// window's handler called directly.
__attribute__((noinline)) double CallOrHandle(PFN_GETMASSPROP getMassProp, HWND frame,
                                              HWND own, bool call) {
  if (call) return getMassProp(frame, 1);
  SendMessageA(own, WM_APP, 0, 0);
  return 0.0;
}

// For a control of another thread of the caller's process, the window procedures of the
// calling thread may run inside the call's wait, when that thread sends to them: the
// transcript is then in the heap, and a handler has the stack it has outside the call,
// less a few KB.
TEST_F(StackRoomTest, HandlerInsideACallToAControlOfOurProcessKeepsItsStack) {
  OwnProcessHost own(ResultLines(kNewest, "newest"));
  ASSERT_NE(own.frame(), nullptr);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RoomNotingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "MassPropRoomNotingWindow";
  RegisterClassA(&wc);
  const HWND window = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                      nullptr, wc.hInstance, nullptr);
  ASSERT_NE(window, nullptr);

  CallOrHandle(library_.byName(), own.frame(), window, false);
  const size_t outside = g_handlerRoom;
  own.SendOnLength(window);
  g_handlerRoom = 0;
  EXPECT_EQ(CallOrHandle(library_.byName(), own.frame(), window, true), kNewest.area);
  const size_t inside = g_handlerRoom;
  own.SendOnLength(nullptr);
  DestroyWindow(window);
  ASSERT_GT(inside, 0u) << "the handler did not run inside the call";
  std::printf(
      "[          ] %s: a handler inside the call had %lu bytes less stack than "
      "outside it\n",
      MASSPROP_DLL_NAME, static_cast<unsigned long>(outside - inside));
  std::fflush(stdout);
  EXPECT_LE(outside - inside, 8u * 1024);
}

// ---- Stacks that the caller switched to itself, which the system does not know of.

// One call of GetMassProp, made by CallOnStack.
struct SwitchedCall {
  PFN_GETMASSPROP getMassProp;
  HWND hwnd;
  unsigned int kind;
  double answer = -1.0;
};

void CallGetMassProp(void* parameter) {
  auto* call = static_cast<SwitchedCall*>(parameter);
  call->answer = call->getMassProp(call->hwnd, call->kind);
}

// Bytes of |n| from |from| that no longer hold kPaint.
size_t Overwritten(const unsigned char* from, size_t n) {
  size_t changed = 0;
  for (size_t i = 0; i < n; ++i) changed += from[i] != kPaint ? 1 : 0;
  return changed;
}

// Painted blocks of the process heap, allocated around a block that serves as a stack,
// so that some lie right below it.
struct HeapNeighbours {
  static constexpr size_t kCount = 32;
  static constexpr size_t kBytes = 4096;
  unsigned char* blocks[kCount] = {};
  void Allocate(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      blocks[i] = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), 0, kBytes));
      if (blocks[i] != nullptr) std::memset(blocks[i], kPaint, kBytes);
    }
  }
  size_t Overwritten() const {
    size_t changed = 0;
    for (unsigned char* block : blocks) changed += block ? ::Overwritten(block, kBytes) : 0;
    return changed;
  }
  ~HeapNeighbours() {
    for (unsigned char* block : blocks) HeapFree(GetProcessHeap(), 0, block);
  }
};

// A caller on a stack of its own: carved at 512 KB into a 1 MB region (as coroutine
// libraries pool their stacks), with little or much of it left, or a 64 KB block of the
// process heap. The thread's recorded stack does not hold it: the transcript goes to the
// heap, and not a byte below the stack it was given changes, whatever the room.
TEST_F(StackRoomTest, CallOnAStackTheSystemDoesNotKnowWritesNothingBelowIt) {
  constexpr size_t kRegion = 1 << 20;
  constexpr size_t kBottom = 512 * 1024;
  constexpr size_t kHeapStack = 64 * 1024;
  struct Stack {
    const char* name;
    bool fromHeap;
    size_t room;  // from the stack's top down to its bottom
  };
  const Stack stacks[] = {
      {"carved, 24 KB left", false, 24 * 1024},    {"carved, 32 KB left", false, 32 * 1024},
      {"carved, 48 KB left", false, 48 * 1024},    {"carved, 64 KB left", false, 64 * 1024},
      {"carved, 80 KB left", false, 80 * 1024},    {"carved, 96 KB left", false, 96 * 1024},
      {"a heap block of 64 KB", true, kHeapStack},
  };
  for (const std::string& history : Histories()) {
    ASSERT_TRUE(host_.SetHistory(history));
    for (const Stack& stack : stacks) {
      SCOPED_TRACE(testing::Message()
                   << stack.name << ", history of " << history.size() << " bytes");
      unsigned char* region = nullptr;
      unsigned char* bottom = nullptr;
      HeapNeighbours neighbours;
      if (stack.fromHeap) {
        neighbours.Allocate(0, HeapNeighbours::kCount / 2);
        bottom = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), 0, kHeapStack));
        neighbours.Allocate(HeapNeighbours::kCount / 2, HeapNeighbours::kCount);
      } else {
        region = static_cast<unsigned char*>(
            VirtualAlloc(nullptr, kRegion, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        ASSERT_NE(region, nullptr);
        std::memset(region, kPaint, kBottom);
        bottom = region + kBottom;
      }
      ASSERT_NE(bottom, nullptr);
      for (const unsigned int kind : {1u, 2u, 3u, 4u}) {
        SwitchedCall call{library_.byName(), host_.frame(), kind};
        CallOnStack(bottom + stack.room, CallGetMassProp, &call);
        EXPECT_EQ(call.answer, Expected(kind)) << "kind " << kind;
      }
      const size_t below =
          stack.fromHeap ? neighbours.Overwritten() : Overwritten(region, kBottom);
      const bool heapValid = HeapValidate(GetProcessHeap(), 0, nullptr) != 0;
      std::printf("[          ] %s: %s: %lu bytes below the stack overwritten, heap %s\n",
                  MASSPROP_DLL_NAME, stack.name, static_cast<unsigned long>(below),
                  heapValid ? "valid" : "corrupt");
      std::fflush(stdout);
      EXPECT_EQ(below, 0u);
      EXPECT_TRUE(heapValid);
      if (stack.fromHeap) HeapFree(GetProcessHeap(), 0, bottom);
      if (region != nullptr) VirtualFree(region, 0, MEM_RELEASE);
    }
  }
}

}  // namespace
