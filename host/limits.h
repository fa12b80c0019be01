#ifndef MASSPROP_HOST_LIMITS_H_
#define MASSPROP_HOST_LIMITS_H_
// Every limit of the library, each under one name: the analysis (query/) and the window
// access (host/) take them from here, and so do the tools' messages and the tests. Plain
// integers, so that the portable analysis includes no <windows.h>. The header's and the
// documents' figures are held to these (host/limits_test.cc).

#include <cstddef>
#include <cstdint>

/// Size in bytes of the per-call buffer that holds the command-history text.
constexpr int32_t TRANSCRIPT_CAPACITY = 65000;

/// Size in bytes of the per-call buffer that holds the number text: at most
/// NUMBER_TEXT_CAPACITY - 1 (79) bytes of text and a terminating zero.
constexpr int32_t NUMBER_TEXT_CAPACITY = 80;

/// Milliseconds that one call may spend on the host, its window lookups and its messages
/// together, before the host counts as unanswered. A build of the DLL for a test may give
/// a call less (massprop_dll's DEFINITIONS MASSPROP_TEST_CALL_BUDGET_MS=N), so that what
/// outlasts the bound can be shown without waiting it out.
#ifdef MASSPROP_TEST_CALL_BUDGET_MS
constexpr uint32_t HISTORY_CALL_BUDGET_MS = MASSPROP_TEST_CALL_BUDGET_MS;
#else
constexpr uint32_t HISTORY_CALL_BUDGET_MS = 5000;
#endif

/// Messages one call may send to the control, whatever it answers.
constexpr int HISTORY_MESSAGE_LIMIT = 64;

/// Milliseconds a send refused by the window system's hung test is tried once more
/// without it, within the call's bound.
constexpr uint32_t HUNG_RETRY_MS = 1000;

/// The largest block one whole copy of a long history takes (32 MiB), its room to grow
/// included: a control that reports more counts as unanswered.
constexpr unsigned long long HISTORY_COPY_LIMIT = 32ull << 20;

/// The stack a call keeps free below the transcript before it puts the transcript there:
/// for what it calls (the lookup, the read, the system's message code; about 1 KB under
/// Wine) and for the bottom of the stack, where the guard pages lie (8 KB under Wine; a
/// page more on Windows, and on x86-64 the room that the system keeps to handle an
/// overflow). A thread with less room gets the transcript in a heap block instead.
constexpr size_t CALLEE_BYTES = 8 * 1024;
constexpr size_t GUARD_BYTES = 16 * 1024;
constexpr size_t STACK_TRANSCRIPT_ROOM = TRANSCRIPT_CAPACITY + CALLEE_BYTES + GUARD_BYTES;

#endif  // MASSPROP_HOST_LIMITS_H_
