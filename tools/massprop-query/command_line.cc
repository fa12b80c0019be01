#include "tools/massprop-query/command_line.h"

#include <cstring>

namespace {

// Digit values by plain byte ranges: no <cctype>, whose answers follow the locale.
int DigitValue(char c, uint32_t base) {
  int value = -1;
  if (c >= '0' && c <= '9')
    value = c - '0';
  else if (base == 16 && c >= 'a' && c <= 'f')
    value = c - 'a' + 10;
  else if (base == 16 && c >= 'A' && c <= 'F')
    value = c - 'A' + 10;
  return value;
}

// Digits only, at least one, and a value that fits 32 bits; checked before each step so
// that nothing wraps.
bool ParseUnsigned32(const char* text, uint32_t base, uint32_t* result) {
  if (text == nullptr || *text == '\0') return false;
  uint64_t value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const int digit = DigitValue(*p, base);
    if (digit < 0) return false;
    value = value * base + static_cast<uint32_t>(digit);
    if (value > UINT32_MAX) return false;
  }
  *result = static_cast<uint32_t>(value);
  return true;
}

bool Is(const char* arg, const char* option) { return std::strcmp(arg, option) == 0; }

bool Refuse(CommandLineProblem* problem, const char* what, const char* argument) {
  problem->problem = what;
  problem->argument = argument;
  return false;
}

}  // namespace

bool ParseKind(const char* text, uint32_t* kind) { return ParseUnsigned32(text, 10, kind); }

bool ParseWindowHandle(const char* text, uint32_t* handle) {
  if (text == nullptr) return false;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return ParseUnsigned32(text + 2, 16, handle);
  return ParseUnsigned32(text, 10, handle);
}

bool ParseCommandLine(int argc, const char* const* argv, QueryCommandLine* line,
                      CommandLineProblem* problem) {
  QueryCommandLine parsed;
  bool list = false;
  bool explain = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (Is(arg, "--help") || Is(arg, "-h")) {
      *line = QueryCommandLine();
      line->mode = QueryMode::kHelp;
      return true;
    }
    if (Is(arg, "--list")) {
      list = true;
      continue;
    }
    if (Is(arg, "--explain")) {
      explain = true;
      continue;
    }
    if (Is(arg, "--window")) {
      if (i + 1 >= argc) return Refuse(problem, "--window needs a window handle", nullptr);
      if (!ParseWindowHandle(argv[++i], &parsed.window))
        return Refuse(problem,
                      "not a window handle (0x and hex digits, or decimal):", argv[i]);
      parsed.windowGiven = true;
      continue;
    }
    if (arg[0] == '-' && arg[1] == '-') return Refuse(problem, "unknown option", arg);
    uint32_t kind = 0;
    if (!ParseKind(arg, &kind))
      return Refuse(problem, "kind is not a decimal number from 0 to 4294967295:", arg);
    parsed.kinds.push_back(kind);
  }
  if (list) {
    // The list covers every host: a window or a kind would be ignored without a word.
    if (parsed.windowGiven || !parsed.kinds.empty() || explain)
      return Refuse(problem, "--list takes no --window, --explain or kind", nullptr);
    parsed.mode = QueryMode::kList;
  } else if (parsed.kinds.empty()) {
    return Refuse(problem, "no kind given", nullptr);
  } else if (explain) {
    parsed.mode = QueryMode::kExplain;
  }
  *line = parsed;
  return true;
}
