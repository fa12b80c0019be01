#ifndef MASSPROP_HOST_READ_TRANSCRIPT_H_
#define MASSPROP_HOST_READ_TRANSCRIPT_H_

#include <windows.h>

#include <cstdint>

/// Copies the text of |hwndHistory| (null allowed) into |transcript|, which holds
/// TRANSCRIPT_CAPACITY zero bytes, and yields the length to analyse, 0 to
/// TRANSCRIPT_CAPACITY. A longer history gives its newest whole lines that fit. A window
/// that is gone or does not answer in time gives 0 and leaves the transcript all zero.
int32_t ReadTranscript(HWND hwndHistory, char* transcript);

#endif  // MASSPROP_HOST_READ_TRANSCRIPT_H_
