#include "query/answer_query.h"

#include <cstddef>
#include <cstring>

#include "host/heap_block.h"
#include "host/send_history_message.h"
#include "query/convert_number_text.h"
#include "query/extract_value_text.h"
#include "query/find_substring.h"

namespace {

// The stack a call keeps free below the transcript before it puts the transcript there:
// for what it calls (the lookup, the read, the system's message code; about 1 KB under
// Wine) and for the bottom of the stack, where the guard pages lie (8 KB under Wine; a
// page more on Windows, and on x86-64 the room that the system keeps to handle an
// overflow). A thread with less room gets the transcript in a heap block instead.
constexpr size_t kCalleeBytes = 8 * 1024;
constexpr size_t kGuardBytes = 16 * 1024;
constexpr size_t kStackTranscriptRoom = TRANSCRIPT_CAPACITY + kCalleeBytes + kGuardBytes;

// Bytes of the calling thread's stack below this frame, down to the bottom of its
// reservation; 0 when the system does not say.
size_t StackRoom() {
  volatile char here = 0;
  const char* address = const_cast<const char*>(&here);
  MEMORY_BASIC_INFORMATION region;
  if (VirtualQuery(address, &region, sizeof region) == 0) return 0;
  const char* bottom = static_cast<const char*>(region.AllocationBase);
  return address > bottom ? static_cast<size_t>(address - bottom) : 0;
}

// The query's work on the history control the lookup found, reading it into |transcript|
// (TRANSCRIPT_CAPACITY zero bytes). Null: there is no room for it, and the history answers
// as one that could not be read.
double Answer(HWND hwndHistory, uint32_t kind, CallBudget* budget, char* transcript,
              QueryTrace* trace) {
  char numberText[NUMBER_TEXT_CAPACITY];
  std::memset(numberText, 0, sizeof numberText);

  // Every kind reads the control, also those whose answer is fixed; of a long history
  // only the kinds with a label need the text.
  const char* label = LabelOfKind(kind);
  ReadReport* report = trace != nullptr ? &trace->read : nullptr;
  int32_t length = 0;
  if (transcript != nullptr) {
    length = ReadTranscript(hwndHistory, transcript, TRANSCRIPT_CAPACITY, label != nullptr,
                            report, budget);
  } else if (report != nullptr) {
    report->answered = false;
  }
  const char* text = transcript != nullptr ? transcript : "";
  ExtractValueText(text, length, kind, numberText);
  const double answer = ConvertNumberText(numberText);
  if (trace != nullptr) {
    trace->length = length;
    trace->anchor = FindLastMatch(text, "(", length);
    trace->label = label != nullptr ? FindLastMatch(text, label, length) : -1;
    const int32_t after =
        trace->label >= 0 ? trace->label + static_cast<int32_t>(std::strlen(label)) : -1;
    trace->skipped = after >= 0 && after < length ? static_cast<unsigned char>(text[after])
                                                  : -1;
    std::memcpy(trace->numberText, numberText, sizeof numberText);
    trace->answer = answer;
  }
  return answer;
}

// The transcript in a frame of its own, which a call that keeps it on the heap never
// enters; it dies with the frame.
__attribute__((noinline)) double AnswerOnStack(HWND hwndHistory, uint32_t kind,
                                               CallBudget* budget, QueryTrace* trace) {
  char transcript[TRANSCRIPT_CAPACITY];
  std::memset(transcript, 0, sizeof transcript);
  return Answer(hwndHistory, kind, budget, transcript, trace);
}

double AnswerInHeapBlock(HWND hwndHistory, uint32_t kind, CallBudget* budget,
                         QueryTrace* trace) {
  const HeapBlock block(TRANSCRIPT_CAPACITY, HEAP_ZERO_MEMORY);
  return Answer(hwndHistory, kind, budget, block.bytes, trace);
}

}  // namespace

// No handle, text or result survives into the next call: the transcript lives on the
// caller's stack, or in a block of the process heap that goes back before the call
// returns where the caller's thread has too little stack left, or where the control
// belongs to another thread of our process: while the call waits for that thread, the
// calling thread handles the messages sent to it, and its window procedures then run on
// the stack the caller had, less only the call's few KB.
double AnswerQuery(HWND hwndParent, uint32_t kind, QueryTrace* trace) {
  // The lookups and the messages spend one budget.
  CallBudget budget = StartCallBudget();
  const HWND hwndHistory = LocateCommandHistory(
      hwndParent, trace != nullptr ? &trace->lookup : nullptr, &budget);
  if (StackRoom() >= kStackTranscriptRoom &&
      DeliveryTo(hwndHistory) != Delivery::kOwnProcess) {
    return AnswerOnStack(hwndHistory, kind, &budget, trace);
  }
  return AnswerInHeapBlock(hwndHistory, kind, &budget, trace);
}
