#include "tools/massprop-query/host_state.h"

HostState HostStateOf(const QueryTrace& trace) {
  // A walk over the top-level windows that ran out of time found no host in time.
  if (trace.lookup.spent) return HostState::kUnanswered;
  // A control that went away before its text arrived is no history control either.
  if (trace.lookup.history == nullptr || trace.read.failure == ReadReport::Failure::kGone)
    return HostState::kNoHost;
  if (trace.read.reportedChars < 0 || trace.read.failure != ReadReport::Failure::kNone)
    return HostState::kUnanswered;
  return HostState::kAnswered;
}

// The enumerators are not in order of severity (kNoHost is 1, kUnanswered 2), so taking the larger
// value would pick the wrong state.
HostState WorseHostState(HostState a, HostState b) {
  if (a == HostState::kNoHost || b == HostState::kNoHost) return HostState::kNoHost;
  if (a == HostState::kUnanswered || b == HostState::kUnanswered)
    return HostState::kUnanswered;
  return HostState::kAnswered;
}

int ExitStatusOf(HostState state) {
  switch (state) {
    case HostState::kNoHost:
      return kExitNoHost;
    case HostState::kUnanswered:
      return kExitUnanswered;
    case HostState::kAnswered:
      break;
  }
  return kExitAnswered;
}

const char* HostStateName(HostState state) {
  switch (state) {
    case HostState::kNoHost:
      return "none";
    case HostState::kUnanswered:
      return "unanswered";
    case HostState::kAnswered:
      break;
  }
  return "answered";
}
