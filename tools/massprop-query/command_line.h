#ifndef MASSPROP_TOOLS_MASSPROP_QUERY_COMMAND_LINE_H_
#define MASSPROP_TOOLS_MASSPROP_QUERY_COMMAND_LINE_H_

#include <cstdint>
#include <string>
#include <vector>

/// True when |text| is a query kind: one or more decimal digits, nothing else, at most
/// 4294967295; the value goes to |*kind|. No sign, no space, no locale.
bool ParseKind(const char* text, uint32_t* kind);

/// True when |text| is a kind's name (KINDS' names, "area", "volume", ...; ASCII letters
/// in either case) or its number as ParseKind reads it.
bool ParseKindOrName(const char* text, uint32_t* kind);

/// The name of |kind| as ParseKindOrName takes it; null for the kinds that answer 0.
const char* KindName(uint32_t kind);

/// Every kind's name in the kinds' order, separated by ", ".
std::string KindNames();

/// True when |text| names a window handle: "0x" or "0X" and one or more hex digits, or
/// decimal digits alone, at most 0xFFFFFFFF; the value goes to |*handle|.
bool ParseWindowHandle(const char* text, uint32_t* handle);

/// What the tool is asked to do.
enum class QueryMode {
  kAnswer,   ///< print the library's answer for each kind
  kList,     ///< list the hosts on the desktop
  kExplain,  ///< tell, for each kind, what the call saw on its way to the answer
  kHelp,     ///< print the usage
  kVersion,  ///< print the version
};

/// What the tool is asked: the mode, its options, the kinds in the order given.
struct QueryCommandLine {
  QueryMode mode = QueryMode::kAnswer;
  bool json = false;  ///< the answers or the list as one JSON value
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

/// Reads argv[1] to argv[argc - 1]: "--help", "-h", "-?" or "/?", or "--version" (each
/// wins over anything after it); "--list" with or without "--json"; or
/// [--window HWND | --window=HWND] [--explain | --json] and at least one KIND. After "--"
/// every argument is a KIND. False, with |*problem| set, for anything else.
bool ParseCommandLine(int argc, const char* const* argv, QueryCommandLine* line,
                      CommandLineProblem* problem);

#endif  // MASSPROP_TOOLS_MASSPROP_QUERY_COMMAND_LINE_H_
