#ifndef MASSPROP_COMMON_SAMPLE_HOST_MESSAGES_H_
#define MASSPROP_COMMON_SAMPLE_HOST_MESSAGES_H_
// The messages with which the project's programs drive the sample host (sample-host.exe).
// The host's window names, which the sample host builds, are host/window_names.h's.

/// WM_COPYDATA to the sample host's main frame, in dwData: the bytes sent replace the
/// history, or are appended to it.
constexpr unsigned long SAMPLE_HOST_REPLACE_HISTORY = 1;
constexpr unsigned long SAMPLE_HOST_APPEND_HISTORY = 2;
/// Sent to the main frame (WM_APP + 1): the host answers at once, then stops handling
/// messages for wParam milliseconds.
constexpr unsigned int SAMPLE_HOST_STALL = 0x8000 + 1;
/// Sent to the main frame (WM_APP + 3), wParam characters: the next time another thread
/// asks the history for its length, the host answers and then, before that thread's next
/// message, prints about wParam characters more, ending in a result line
/// "... Area = N.5 (N)". Until this arms it, the host grows on no length message, so that
/// a read before the one meant cannot spend the growth.
constexpr unsigned int SAMPLE_HOST_GROW_ON_NEXT_LENGTH = 0x8000 + 3;

#endif  // MASSPROP_COMMON_SAMPLE_HOST_MESSAGES_H_
