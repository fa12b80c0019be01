#include "query/answer_query.h"

#include <cstring>

#include "query/convert_number_text.h"
#include "query/extract_value_text.h"
#include "query/find_substring.h"

// Everything lives in this frame (about 64 KB of the caller's stack) and dies with it:
// no handle, text or result survives into the next call.
double AnswerQuery(HWND hwndParent, uint32_t kind, QueryTrace* trace) {
  char transcript[TRANSCRIPT_CAPACITY];
  char numberText[NUMBER_TEXT_CAPACITY];
  std::memset(transcript, 0, sizeof transcript);
  std::memset(numberText, 0, sizeof numberText);

  // Every kind looks the control up and reads it, also those whose answer is fixed; of a
  // long history only the kinds with a label need the text.
  const char* label = LabelOfKind(kind);
  HistoryLookup* lookup = trace != nullptr ? &trace->lookup : nullptr;
  ReadReport* report = trace != nullptr ? &trace->read : nullptr;
  // The lookups and the messages spend one budget.
  CallBudget budget = StartCallBudget();
  const HWND hwndHistory = LocateCommandHistory(hwndParent, lookup, &budget);
  const int32_t length = ReadTranscript(hwndHistory, transcript, TRANSCRIPT_CAPACITY,
                                        label != nullptr, report, &budget);
  ExtractValueText(transcript, length, kind, numberText);
  const double answer = ConvertNumberText(numberText);
  if (trace != nullptr) {
    trace->length = length;
    trace->anchor = FindLastMatch(transcript, "(", length);
    trace->label = label != nullptr ? FindLastMatch(transcript, label, length) : -1;
    std::memcpy(trace->numberText, numberText, sizeof numberText);
    trace->answer = answer;
  }
  return answer;
}
