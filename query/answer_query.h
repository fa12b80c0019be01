#ifndef MASSPROP_QUERY_ANSWER_QUERY_H_
#define MASSPROP_QUERY_ANSWER_QUERY_H_

#include <windows.h>

#include <cstdint>

#include "host/limits.h"
#include "host/locate_command_history.h"
#include "host/read_transcript.h"

/// What one query saw, step by step, for a person asking why it answered as it did.
struct QueryTrace {
  HistoryLookup lookup;
  ReadReport read;
  int32_t length = 0;  // of the transcript analysed
  // Where ExtractValueText found them (ValueTextFound says what each is).
  int32_t lastParen = -1;
  int32_t label = -1;
  int skipped = -1;
  char numberText[NUMBER_TEXT_CAPACITY] = {};
  double answer = 0.0;
  DWORD lastError = ERROR_SUCCESS;  // as QueryAnswer's
};

/// GetMassProp's answer, and the code it leaves as the thread's last error: why the answer
/// is what it is. ERROR_SUCCESS: a value read after the label, or a fixed kind's.
struct QueryAnswer {
  double value;
  DWORD lastError;
};

/// GetMassProp's answer for |kind| under |hwndParent|, and what it saw into |*trace|
/// when that is not null.
QueryAnswer AnswerQuery(HWND hwndParent, uint32_t kind, QueryTrace* trace);

#endif  // MASSPROP_QUERY_ANSWER_QUERY_H_
