#include "tools/massprop-query/command_line.h"

#include <cstring>
#include <string>

#include "query/kinds.h"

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

// ASCII letters in either case, as Windows programs take their words; nothing else
// folds, whatever the locale.
bool SameName(const char* text, const char* name) {
  for (; *name != '\0'; ++text, ++name) {
    const char c =
        *text >= 'A' && *text <= 'Z' ? static_cast<char>(*text - 'A' + 'a') : *text;
    if (c != *name) return false;
  }
  return *text == '\0';
}

bool IsOption(const char* arg, const char* option) { return std::strcmp(arg, option) == 0; }

bool IsHelp(const char* arg) {
  return IsOption(arg, "--help") || IsOption(arg, "-h") || IsOption(arg, "-?") ||
         IsOption(arg, "/?");
}

bool Refuse(CommandLineProblem* problem, const char* what, const char* argument) {
  problem->problem = what;
  problem->argument = argument;
  return false;
}

bool TakeWindow(const char* text, QueryCommandLine* parsed, CommandLineProblem* problem) {
  if (!ParseWindowHandle(text, &parsed->window))
    return Refuse(problem, "not a window handle (0x and hex digits, or decimal):", text);
  parsed->windowGiven = true;
  return true;
}

bool TakeKind(const char* text, QueryCommandLine* parsed, CommandLineProblem* problem) {
  uint32_t kind = 0;
  if (!ParseKindOrName(text, &kind)) {
    static const std::string refusal = "kind is neither a name (" + KindNames() +
                                       ") nor a decimal number from 0 to 4294967295:";
    return Refuse(problem, refusal.c_str(), text);
  }
  parsed->kinds.push_back(kind);
  return true;
}

}  // namespace

bool ParseKind(const char* text, uint32_t* kind) { return ParseUnsigned32(text, 10, kind); }

bool ParseKindOrName(const char* text, uint32_t* kind) {
  if (text == nullptr) return false;
  for (const KindInfo& k : KINDS) {
    if (!SameName(text, k.name)) continue;
    *kind = k.number;
    return true;
  }
  return ParseKind(text, kind);
}

const char* KindName(uint32_t kind) {
  const KindInfo* k = FindKind(kind);
  return k != nullptr ? k->name : nullptr;
}

std::string KindNames() {
  std::string names;
  for (const KindInfo& k : KINDS)
    names += (names.empty() ? "" : ", ") + std::string(k.name);
  return names;
}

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
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (optionsEnded) {
      if (!TakeKind(arg, &parsed, problem)) return false;
      continue;
    }
    if (IsHelp(arg) || IsOption(arg, "--version")) {
      *line = QueryCommandLine();
      line->mode = IsHelp(arg) ? QueryMode::kHelp : QueryMode::kVersion;
      return true;
    }
    if (IsOption(arg, "--")) {
      optionsEnded = true;
    } else if (IsOption(arg, "--list")) {
      list = true;
    } else if (IsOption(arg, "--explain")) {
      explain = true;
    } else if (IsOption(arg, "--json")) {
      parsed.json = true;
    } else if (IsOption(arg, "--window")) {
      if (i + 1 >= argc) return Refuse(problem, "--window needs a window handle", nullptr);
      if (!TakeWindow(argv[++i], &parsed, problem)) return false;
    } else if (std::strncmp(arg, "--window=", 9) == 0) {
      if (!TakeWindow(arg + 9, &parsed, problem)) return false;
    } else if (arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
      // "-1" is a kind that is not one, and says so below; "-V" is an option.
      return Refuse(problem, "unknown option", arg);
    } else if (!TakeKind(arg, &parsed, problem)) {
      return false;
    }
  }
  if (list) {
    // The list covers every host: a window or a kind would be ignored without a word.
    if (parsed.windowGiven || !parsed.kinds.empty() || explain)
      return Refuse(problem, "--list takes no --window, --explain or kind", nullptr);
    parsed.mode = QueryMode::kList;
  } else if (parsed.kinds.empty()) {
    return Refuse(problem, "no kind given", nullptr);
  } else if (explain) {
    // The account is for a person; a script has the answers' JSON.
    if (parsed.json) return Refuse(problem, "--explain takes no --json", nullptr);
    parsed.mode = QueryMode::kExplain;
  }
  *line = parsed;
  return true;
}
