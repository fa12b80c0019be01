#include "query/answer_query.h"

#include <cstddef>
#include <cstring>

#include "host/heap_block.h"
#include "host/send_history_message.h"
#include "query/convert_number_text.h"
#include "query/extract_value_text.h"

namespace {

// The calling thread's stack as the system records it for the thread: from |low|, its
// lowest address the thread may use, up to |high|, past its top.
struct StackBounds {
  ULONG_PTR low;
  ULONG_PTR high;
};

// GCC 12 takes the read relative to the fs segment that NtCurrentTeb makes on i686 for
// a read through a null pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
const NT_TIB* ThreadInformationBlock() {
  return reinterpret_cast<const NT_TIB*>(NtCurrentTeb());
}
#pragma GCC diagnostic pop

StackBounds ThreadStackBounds() {
  // Windows 8 and later: the stack's whole reservation, guard pages included. Looked up by
  // name, so that the DLL loads on older systems too.
  using Limits = void(WINAPI*)(PULONG_PTR low, PULONG_PTR high);
  const HMODULE kernel = GetModuleHandleA("kernel32.dll");
  const auto limits = kernel == nullptr
                          ? nullptr
                          : reinterpret_cast<Limits>(reinterpret_cast<void*>(
                                GetProcAddress(kernel, "GetCurrentThreadStackLimits")));
  StackBounds bounds = {0, 0};
  if (limits != nullptr) {
    limits(&bounds.low, &bounds.high);
    return bounds;
  }
  // Older systems: the thread's information block, whose StackLimit is the lowest page
  // committed so far, above the reservation's bottom: less room than there is, never more.
  const NT_TIB* tib = ThreadInformationBlock();
  return {reinterpret_cast<ULONG_PTR>(tib->StackLimit),
          reinterpret_cast<ULONG_PTR>(tib->StackBase)};
}

// Bytes of the calling thread's stack below this frame, down to the bottom the system
// records for the thread's stack. 0 on a stack the system does not know of, one that a
// caller switched to itself (a coroutine's, carved from a larger block or taken from the
// heap): its bottom is nowhere to be read, and the call never writes below the stack it
// was given. Not the region that holds the frame (VirtualQuery's AllocationBase): a
// stack carved from a larger block ends far above that.
size_t StackRoom() {
  const ULONG_PTR frame = reinterpret_cast<ULONG_PTR>(__builtin_frame_address(0));
  const StackBounds bounds = ThreadStackBounds();
  if (frame <= bounds.low || frame >= bounds.high) return 0;
  return static_cast<size_t>(frame - bounds.low);
}

// Why a query answered as it did, as the codes GetMassProp leaves for its caller: the
// kind, then the window, then the read, then what the text held.
DWORD WhyAnswered(const HistoryLookup& lookup, const ReadReport& read,
                  const ValueTextFound& found) {
  if (found.why == ValueText::kNoKind) return ERROR_INVALID_PARAMETER;
  // A fixed answer holds whatever the host did.
  if (found.why == ValueText::kFixed) return ERROR_SUCCESS;
  if (lookup.history == nullptr) {
    return lookup.spent ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE;
  }
  switch (read.failure) {
    case ReadReport::Failure::kNone:
      break;
    case ReadReport::Failure::kGone:
      return ERROR_INVALID_WINDOW_HANDLE;
    case ReadReport::Failure::kTimedOut:
      return ERROR_TIMEOUT;
    case ReadReport::Failure::kNoCopy:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ReadReport::Failure::kContradicted:
      return ERROR_BAD_LENGTH;
  }
  if (found.why == ValueText::kNoLabel) return ERROR_NOT_FOUND;
  if (found.why == ValueText::kTooLong) return ERROR_INSUFFICIENT_BUFFER;
  return found.numberEnd == 0 ? ERROR_INVALID_DATA : ERROR_SUCCESS;
}

// The query's work on the history control the lookup found: reads it into |transcript|
// (TRANSCRIPT_CAPACITY zero bytes), analyses it and converts the number. Null: there is
// no room for it, and the history answers as one that could not be copied.
QueryAnswer AnswerFromHistory(const HistoryLookup& lookup, uint32_t kind,
                              CallBudget* budget, char* transcript, QueryTrace* trace) {
  char numberText[NUMBER_TEXT_CAPACITY];
  std::memset(numberText, 0, sizeof numberText);

  // Every kind reads the control, also those whose answer is fixed; of a long history
  // only the kinds with a label need the text.
  const bool needsText = LabelOfKind(kind) != nullptr;
  ReadReport unused;
  ReadReport* report = trace != nullptr ? &trace->read : &unused;
  int32_t length = 0;
  if (transcript != nullptr) {
    length = ReadTranscript(lookup.history, transcript, TRANSCRIPT_CAPACITY, needsText,
                            report, budget);
  } else {
    report->failure = ReadReport::Failure::kNoCopy;
  }
  const char* text = transcript != nullptr ? transcript : "";
  const ValueTextFound found = ExtractValueText(text, length, kind, numberText);
  const QueryAnswer answer = {ConvertNumberText(numberText),
                              WhyAnswered(lookup, *report, found)};
  if (trace != nullptr) {
    trace->length = length;
    trace->lastParen = found.lastParen;
    trace->label = found.label;
    trace->skipped = found.skipped;
    std::memcpy(trace->numberText, numberText, sizeof numberText);
    trace->answer = answer.value;
    trace->lastError = answer.lastError;
  }
  return answer;
}

// The transcript in a frame of its own, which a call that keeps it on the heap never
// enters; it dies with the frame.
__attribute__((noinline)) QueryAnswer AnswerOnStack(const HistoryLookup& lookup,
                                                    uint32_t kind, CallBudget* budget,
                                                    QueryTrace* trace) {
  char transcript[TRANSCRIPT_CAPACITY];
  std::memset(transcript, 0, sizeof transcript);
  return AnswerFromHistory(lookup, kind, budget, transcript, trace);
}

QueryAnswer AnswerInHeapBlock(const HistoryLookup& lookup, uint32_t kind,
                              CallBudget* budget, QueryTrace* trace) {
  const HeapBlock block(TRANSCRIPT_CAPACITY, HEAP_ZERO_MEMORY);
  return AnswerFromHistory(lookup, kind, budget, block.bytes, trace);
}

}  // namespace

// No handle, text or result survives into the next call: the transcript lives on the
// caller's stack, or in a block of the process heap that goes back before the call
// returns where the caller's thread has too little stack left or runs on a stack the
// system does not know of, or where the control belongs to another thread of our
// process: while the call waits for that thread, the calling thread handles the messages
// sent to it, and its window procedures then run on the stack the caller had, less only
// the call's few KB.
QueryAnswer AnswerQuery(HWND hwndParent, uint32_t kind, QueryTrace* trace) {
  // The lookups and the messages spend one budget.
  CallBudget budget = StartCallBudget();
  HistoryLookup unused;
  HistoryLookup* lookup = trace != nullptr ? &trace->lookup : &unused;
  const HWND hwndHistory = LocateCommandHistory(hwndParent, lookup, &budget);
  if (StackRoom() >= STACK_TRANSCRIPT_ROOM &&
      DeliveryTo(hwndHistory) != Delivery::kOwnProcess) {
    return AnswerOnStack(*lookup, kind, &budget, trace);
  }
  return AnswerInHeapBlock(*lookup, kind, &budget, trace);
}
