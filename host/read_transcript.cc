#include "host/read_transcript.h"

int32_t ReadTranscript(HWND, char*) { return 0; }
