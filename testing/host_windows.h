#ifndef MASSPROP_TESTING_HOST_WINDOWS_H_
#define MASSPROP_TESTING_HOST_WINDOWS_H_
// The host's window names, and the messages with which the project's programs drive the
// sample host (sample-host.exe) that builds them.

#include "host/window_names.h"

/// WM_COPYDATA to the sample host's main frame, in dwData: the bytes sent replace the
/// history, or are appended to it.
constexpr unsigned long SAMPLE_HOST_REPLACE_HISTORY = 1;
constexpr unsigned long SAMPLE_HOST_APPEND_HISTORY = 2;
/// Sent to the main frame (WM_APP + 1): the host answers at once, then stops handling
/// messages for wParam milliseconds.
constexpr unsigned int SAMPLE_HOST_STALL = 0x8000 + 1;

#endif  // MASSPROP_TESTING_HOST_WINDOWS_H_
