#include <cstdint>
#include <cstring>

#include "host/locate_command_history.h"
#include "host/read_transcript.h"
#include "include/massprop.h"
#include "query/convert_number_text.h"
#include "query/extract_value_text.h"
#include "query/transcript.h"

// Everything lives in this frame (about 64 KB of the caller's stack) and dies with it:
// no handle, text or result survives into the next call.
extern "C" double WINAPI GetMassProp(HWND hwndParent, unsigned int kind) {
  char transcript[TRANSCRIPT_CAPACITY];
  char numberText[NUMBER_TEXT_CAPACITY];
  std::memset(transcript, 0, sizeof transcript);
  std::memset(numberText, 0, sizeof numberText);

  // Every kind looks the control up and reads it, also those whose answer is fixed; of a
  // long history only the kinds with a label read lines, up to that label.
  const uint32_t query = static_cast<uint32_t>(kind);
  const HWND hwndHistory = LocateCommandHistory(hwndParent);
  const int32_t length =
      ReadTranscript(hwndHistory, transcript, TRANSCRIPT_CAPACITY, LabelOfKind(query));
  ExtractValueText(transcript, length, query, numberText);
  return ConvertNumberText(numberText);
}
