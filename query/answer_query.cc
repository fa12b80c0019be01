#include "query/answer_query.h"

#include <cstring>

#include "query/convert_number_text.h"
#include "query/extract_value_text.h"
#include "query/find_substring.h"

namespace {

// The analysis counts a missing pattern as found at 0: tell the two apart for a person.
int32_t Position(const char* transcript, int32_t length, const char* pattern) {
  const int32_t at = FindLastSubstring(transcript, pattern, length);
  const size_t size = std::strlen(pattern);
  if (at > 0) return at;
  const bool atStart =
      static_cast<size_t>(length) >= size && std::memcmp(transcript, pattern, size) == 0;
  return atStart ? 0 : -1;
}

}  // namespace

// Everything lives in this frame (about 64 KB of the caller's stack) and dies with it:
// no handle, text or result survives into the next call.
double AnswerQuery(HWND hwndParent, uint32_t kind, QueryTrace* trace) {
  char transcript[TRANSCRIPT_CAPACITY];
  char numberText[NUMBER_TEXT_CAPACITY];
  std::memset(transcript, 0, sizeof transcript);
  std::memset(numberText, 0, sizeof numberText);

  // Every kind looks the control up and reads it, also those whose answer is fixed; of a
  // long history only the kinds with a label read lines, up to that label.
  const char* label = LabelOfKind(kind);
  HistoryLookup* lookup = trace != nullptr ? &trace->lookup : nullptr;
  ReadReport* report = trace != nullptr ? &trace->read : nullptr;
  const HWND hwndHistory = LocateCommandHistory(hwndParent, lookup);
  const int32_t length =
      ReadTranscript(hwndHistory, transcript, TRANSCRIPT_CAPACITY, label, report);
  ExtractValueText(transcript, length, kind, numberText);
  const double answer = ConvertNumberText(numberText);
  if (trace != nullptr) {
    trace->length = length;
    trace->anchor = Position(transcript, length, "(");
    trace->label = label != nullptr ? Position(transcript, length, label) : -1;
    std::memcpy(trace->numberText, numberText, sizeof numberText);
    trace->answer = answer;
  }
  return answer;
}
