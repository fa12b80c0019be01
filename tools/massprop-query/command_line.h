#ifndef MASSPROP_TOOLS_MASSPROP_QUERY_COMMAND_LINE_H_
#define MASSPROP_TOOLS_MASSPROP_QUERY_COMMAND_LINE_H_

#include <cstdint>
#include <vector>

/// True when |text| is a query kind: one or more decimal digits, nothing else, at most
/// 4294967295; the value goes to |*kind|. No sign, no space, no locale.
bool ParseKind(const char* text, uint32_t* kind);

/// True when |text| names a window handle: "0x" or "0X" and one or more hex digits, or
/// decimal digits alone, at most 0xFFFFFFFF; the value goes to |*handle|.
bool ParseWindowHandle(const char* text, uint32_t* handle);

/// What the tool is asked to do.
enum class QueryMode {
  kAnswer,   ///< print the library's answer for each kind
  kList,     ///< list the hosts on the desktop
  kExplain,  ///< tell, for each kind, what the call saw on its way to the answer
  kHelp,     ///< print the usage
};

/// A command line that makes sense as a whole.
struct QueryCommandLine {
  QueryMode mode = QueryMode::kAnswer;
  bool windowGiven = false;
  uint32_t window = 0;
  std::vector<uint32_t> kinds;
};

/// Why a command line was refused: |problem| in words, and the argument it is about
/// (null when none).
struct CommandLineProblem {
  const char* problem = nullptr;
  const char* argument = nullptr;
};

/// Reads argv[1] to argv[argc - 1]: "--help" or "-h" (wins over anything after it),
/// "--list" alone, or [--window HWND] [--explain] and at least one KIND. False, with
/// |*problem| set, for anything else.
bool ParseCommandLine(int argc, const char* const* argv, QueryCommandLine* line,
                      CommandLineProblem* problem);

#endif  // MASSPROP_TOOLS_MASSPROP_QUERY_COMMAND_LINE_H_
