#ifndef MASSPROP_HOST_READ_TRANSCRIPT_H_
#define MASSPROP_HOST_READ_TRANSCRIPT_H_

#include <windows.h>

#include <cstdint>

/// Copies the text of |hwndHistory| (null allowed) into |transcript|, which holds
/// |capacity| zero bytes, and yields how many bytes it copied, 0 to |capacity| - 1; the
/// rest stays zero. A history whose 8-bit form may not fit is long: it gives its newest
/// whole lines, as many as fit, or fewer once they hold |label| (null: no lines at all).
/// A window that is gone, does not answer within the call's budget, or whose copy cannot
/// be allocated gives 0 and leaves the transcript all zero.
int32_t ReadTranscript(HWND hwndHistory, char* transcript, int32_t capacity,
                       const char* label);

#endif  // MASSPROP_HOST_READ_TRANSCRIPT_H_
