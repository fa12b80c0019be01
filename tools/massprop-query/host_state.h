#ifndef MASSPROP_TOOLS_MASSPROP_QUERY_HOST_STATE_H_
#define MASSPROP_TOOLS_MASSPROP_QUERY_HOST_STATE_H_

#include "query/answer_query.h"

/// The tool's exit statuses, for a script to branch on.
enum ExitStatus {
  kExitAnswered = 0,         ///< every kind was answered by a host's history
  kExitUnusableLibrary = 1,  ///< massprop.dll could not be used, or the output not written
  kExitUsage = 2,            ///< a bad command line: nothing was asked
  kExitNoHost = 3,           ///< no host, or no history control below its command bar
  kExitUnanswered = 4,       ///< the host did not answer within the library's bound
};

/// What the host had to do with one answer.
enum class HostState {
  kAnswered,    ///< its history control was found and answered every message in time
  kNoHost,      ///< no history control was found: no host to ask
  kUnanswered,  ///< a message to the control failed or timed out, or the copy had no block
};

/// The host's part in the query that |trace| followed, from the library's own lookup and
/// read.
HostState HostStateOf(const QueryTrace& trace);

/// The state that a run of several queries reports: no host before an unanswered one,
/// that before an answered one.
HostState WorseHostState(HostState a, HostState b);

/// The exit status of a run whose queries came to |state| as a whole.
int ExitStatusOf(HostState state);

/// |state| as a word for JSON: "answered", "none", "unanswered".
const char* HostStateName(HostState state);

#endif  // MASSPROP_TOOLS_MASSPROP_QUERY_HOST_STATE_H_
