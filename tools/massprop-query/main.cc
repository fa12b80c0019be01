// massprop-query: the answers of massprop.dll for a batch file or a script.
//
//   massprop-query [--window HWND] [--json] KIND...
//   massprop-query [--window HWND] --explain KIND...
//   massprop-query --list [--json]
//
// One line per KIND on standard output, in the shortest form that reads back to the same
// double; or one JSON object; or one line (or JSON object) per host on the desktop; or,
// for each KIND, what the call saw on its way to the answer, in plain text for a person.
// The exit status tells whether a host answered (see USAGE).

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/load_mass_prop.h"
#include "host/limits.h"
#include "query/answer_query.h"
#include "query/extract_value_text.h"
#include "query/kinds.h"
#include "tools/massprop-query/command_line.h"
#include "tools/massprop-query/explain_query.h"
#include "tools/massprop-query/find_host_window.h"
#include "tools/massprop-query/host_state.h"
#include "tools/massprop-query/list_hosts.h"
#include "tools/massprop-query/script_output.h"

namespace {

// {kinds}, {labelled} and {bound} stand for what UsageText takes from the library's lists
// and limits. The longest history copied is given in characters, which the pages' limits
// test measures through the library's read and holds this text to.
const char USAGE[] =
    "usage: massprop-query [--window HWND] [--json] KIND...\n"
    "       massprop-query [--window HWND] --explain KIND...\n"
    "       massprop-query --list [--json]\n"
    "       massprop-query --version | --help | -h | -? | /?\n"
    "\n"
    "Prints, one per line, what " MASSPROP_DLL_NAME
    " (from this program's folder) answers for\n"
    "each KIND, by name or as a decimal number from 0 to 4294967295:\n"
    "{kinds}"
    "  every other number answers 0\n"
    "Numbers are written in the shortest form that reads back to the same double\n"
    "(\"0.1\", \"-0\", \"1e+300\", \"inf\"), with \".\" as the decimal point.\n"
    "\n"
    "  --window HWND, --window=HWND\n"
    "                 ask under this window (0x and hex digits, or decimal) instead of\n"
    "                 the first top-level window that holds a \"Command\" control bar\n"
    "                 (a host's frame, or the window of its floating bar)\n"
    "  --json         the answers as one JSON object in UTF-8: \"window\" (the handle\n"
    "                 asked, or null), \"window_from\" (\"given\", \"found\", \"none\"),\n"
    "                 and \"answers\", one object per KIND: \"kind\", \"name\" (or null),\n"
    "                 \"value\" (-0.0 for a negative zero; null when infinite or not a\n"
    "                 number), \"text\" (as the plain output writes it), \"host\"\n"
    "                 (\"answered\", \"none\", \"unanswered\"), \"last_error\" and\n"
    "                 \"last_error_name\" (the thread's last error after the call, as\n"
    "                 a number and as its name, ERROR_SUCCESS for a real value) and,\n"
    "                 for {labelled}, \"label\" (\"found\" or\n"
    "                 \"missing\" in the text read,\n"
    "                 \"not read\" when no history was) and \"skipped\" (the byte right\n"
    "                 after the label when it is not white space, or null)\n"
    "  --explain      tell, for each KIND, what a call sees on its way to the answer:\n"
    "                 the windows found (docked, floating or none), the history's length,\n"
    "                 how it was read, where the label stands (and the byte after it,\n"
    "                 which is skipped, when it is not a space), the number text, the\n"
    "                 answer and the last error the call leaves. It runs the library's\n"
    "                 own code, linked into this program.\n"
    "  --list         list the hosts there are to ask, one per line: the handle to pass\n"
    "                 as HWND, \"docked\" or \"floating\", the history's length in\n"
    "                 characters (\"none\" without a history control, \"unanswered\"\n"
    "                 when the host did not answer in {bound}), the process id and "
    "program,\n"
    "                 and the title of the host's frame in quotes, with \\\" \\\\ \\t \\r "
    "\\n\n"
    "                 and \\uXXXX escapes, in the console's code page (UTF-8 without a\n"
    "                 console). The first line is the host asked without --window. With\n"
    "                 no host, no line and a word on standard error, status 3. With\n"
    "                 --json: an array of objects in UTF-8 ([] with no host), \"window\",\n"
    "                 \"handle\", \"layout\", \"history\", \"length\", \"process\",\n"
    "                 \"program\", \"title\".\n"
    "  --             every argument after it is a KIND\n"
    "  --version      the version; --help, -h, -? or /?: this text\n"
    "\n"
    "Exit status, of the answers and of --explain alike:\n"
    "  0  every KIND was answered by a host's history (a label missing from it too)\n"
    "  1  " MASSPROP_DLL_NAME
    " could not be used, or the output not written\n"
    "  2  bad command line: nothing was asked\n"
    "  3  no host: no \"Command\" bar with a history control under the window asked\n"
    "  4  the host did not answer within the library's bound (about {bound}), or a long\n"
    "     history could not be copied (longer than 29,826,161 characters (14,913,080\n"
    "     in a double-byte code page), or no memory)\n"
    "With 3 and 4 the answers are printed all the same: 0, or the fixed values.\n"
    "--list exits 0 when it lists a host, 3 when there is none (1 when its output\n"
    "cannot be written).\n"
    "\n"
    "massprop-query.exe loads massprop.dll, massprop-query64.exe loads massprop64.dll;\n"
    "either asks any host, 32- or 64-bit. This is " MASSPROP_QUERY_NAME ".exe.\n";

// The usage text, the kinds and the figures filled in.
std::string UsageText() {
  std::string kinds;
  std::string labelled;  // "area, centroid-x and volume"
  size_t left = 0;
  for (const KindInfo& k : KINDS) left += k.label != nullptr;
  for (const KindInfo& k : KINDS) {
    char line[160];
    std::snprintf(line, sizeof line, "  %-10s  %u  %s\n", k.name,
                  static_cast<unsigned>(k.number), k.answers);
    kinds += line;
    if (k.label == nullptr) continue;
    --left;
    labelled += k.name;
    labelled += left > 1 ? ", " : left == 1 ? " and " : "";
  }
  const std::pair<const char*, std::string> fills[] = {
      {"{kinds}", kinds},
      {"{labelled}", labelled},
      {"{bound}", std::to_string(HISTORY_CALL_BUDGET_MS / 1000) + " s"},
  };
  std::string text = USAGE;
  for (const auto& [name, value] : fills) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
      text.replace(at, std::strlen(name), value);
  }
  return text;
}

int Usage(const CommandLineProblem& problem) {
  const char* argument = problem.argument;
  std::fprintf(stderr, "massprop-query: %s%s%s%s\n", problem.problem, argument ? " '" : "",
               argument ? argument : "", argument ? "'" : "");
  std::fprintf(stderr, "try 'massprop-query --help'\n");
  return kExitUsage;
}

int Finish(int status) { return std::fflush(stdout) == 0 ? status : kExitUnusableLibrary; }

// The list needs no massprop.dll: it runs the library's own lookup, linked in. An empty
// list says so on standard error and in its status, so that neither a person nor a
// script takes it for a list that could not be written.
int ListHostsCommand(const QueryCommandLine& line) {
  const std::vector<HostEntry> hosts = ListHosts();
  if (line.json) {
    std::printf("%s\n", HostListJson(hosts).c_str());
  } else {
    const UINT codePage = OutputCodePage();
    for (const HostEntry& host : hosts)
      std::printf("%s\n", FormatHostEntry(host, codePage).c_str());
  }
  if (!hosts.empty()) return Finish(kExitAnswered);
  std::fflush(stdout);
  std::fprintf(stderr,
               "massprop-query: no running host found: a top-level window with a "
               "\"Command\" bar among its children (a host's frame, or its floating "
               "bar's window); a host just started may not be up yet: try again\n");
  return Finish(kExitNoHost);
}

// Why the window asked is the one it is, for the JSON's "window_from" and --explain.
enum class WindowFrom { kGiven, kFound, kNone };

HWND WindowToAsk(const QueryCommandLine& line, WindowFrom* from) {
  if (line.windowGiven) {
    *from = WindowFrom::kGiven;
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(line.window));
  }
  const HWND found = FindHostWindow();
  *from = found != nullptr ? WindowFrom::kFound : WindowFrom::kNone;
  return found;
}

const char* InWords(WindowFrom from) {
  switch (from) {
    case WindowFrom::kGiven:
      return "given with --window";
    case WindowFrom::kFound:
      return "the first top-level window with a \"Command\" bar";
    case WindowFrom::kNone:
      break;
  }
  return "no top-level window has a \"Command\" bar";
}

// The explanation runs the same code linked in; its status is the one the plain answers
// would have, so it also tries massprop.dll, after the account.
int ExplainCommand(const QueryCommandLine& line) {
  WindowFrom from;
  const HWND hwndParent = WindowToAsk(line, &from);
  HostState state = HostState::kAnswered;
  for (size_t i = 0; i < line.kinds.size(); ++i) {
    QueryTrace trace;
    AnswerQuery(hwndParent, line.kinds[i], &trace);
    state = WorseHostState(state, HostStateOf(trace));
    std::printf("%s%s", i > 0 ? "\n" : "",
                ExplainQuery(hwndParent, InWords(from), line.kinds[i], trace).c_str());
  }
  char message[8192];
  if (LoadMassPropBesideProgram(message, sizeof message) == nullptr) {
    std::fflush(stdout);
    std::fprintf(stderr, "massprop-query: %s\n", message);
    return kExitUnusableLibrary;
  }
  return Finish(ExitStatusOf(state));
}

struct KindAnswer {
  uint32_t kind;
  double value;
  HostState host;
  int32_t label;    // where the kind's label stands in the text read; -1 when not there
  int skipped;      // the byte after the label when it is not white space; -1 otherwise
  DWORD lastError;  // the thread's last error after the call
};

// One byte of the history, in the ANSI code page as the library reads it, as a JSON
// string.
std::string JsonByte(int byte) {
  const char narrow = static_cast<char>(byte);
  wchar_t wide = 0xFFFD;
  MultiByteToWideChar(CP_ACP, 0, &narrow, 1, &wide, 1);
  return JsonString(std::wstring_view(&wide, 1));
}

std::string AnswersJson(HWND hwndParent, WindowFrom from,
                        const std::vector<KindAnswer>& answers) {
  const char* fromWord = from == WindowFrom::kGiven   ? "given"
                         : from == WindowFrom::kFound ? "found"
                                                      : "none";
  std::string out = std::string("{\"window\": ") +
                    (hwndParent ? "\"" + HandleText(hwndParent) + "\"" : "null") +
                    ", \"window_from\": \"" + fromWord + "\", \"answers\": [";
  for (size_t i = 0; i < answers.size(); ++i) {
    const KindAnswer& a = answers[i];
    const char* name = KindName(a.kind);
    out += i > 0 ? ",\n  " : "\n  ";
    out += "{\"kind\": " + std::to_string(a.kind) +
           ", \"name\": " + (name ? "\"" + std::string(name) + "\"" : std::string("null")) +
           ", \"value\": " + JsonNumber(a.value) + ", \"text\": \"" +
           ShortestNumber(a.value) + "\", \"host\": \"" + HostStateName(a.host) + "\"" +
           ", \"last_error\": " + std::to_string(a.lastError) +
           ", \"last_error_name\": \"" + LastErrorName(a.lastError) + "\"";
    if (LabelOfKind(a.kind) != nullptr) {
      // With no history read the text read is empty, but nothing was missing from it.
      const char* label = a.host != HostState::kAnswered ? "not read"
                          : a.label >= 0                 ? "found"
                                                         : "missing";
      out += std::string(", \"label\": \"") + label + "\", \"skipped\": " +
             (a.skipped >= 0 ? JsonByte(a.skipped) : std::string("null"));
    }
    out += "}";
  }
  return out + "\n]}";
}

int AnswerCommand(const QueryCommandLine& line) {
  char message[8192];
  const PFN_GETMASSPROP getMassProp = LoadMassPropBesideProgram(message, sizeof message);
  if (getMassProp == nullptr) {
    std::fprintf(stderr, "massprop-query: %s\n", message);
    return kExitUnusableLibrary;
  }
  // With no such window the library still makes its own search, from a null parent.
  WindowFrom from;
  const HWND hwndParent = WindowToAsk(line, &from);
  std::vector<KindAnswer> answers;
  HostState state = HostState::kAnswered;
  for (const uint32_t kind : line.kinds) {
    // The library's own code, linked in, says how the host took part; the answer printed
    // is the DLL's. A host that did not answer is not asked a second time: the same code
    // answered without it, and the bound would be waited out twice.
    QueryTrace trace;
    const QueryAnswer traced = AnswerQuery(hwndParent, kind, &trace);
    const HostState host = HostStateOf(trace);
    QueryAnswer answer = traced;
    if (host != HostState::kUnanswered) {
      answer.value = getMassProp(hwndParent, kind);
      answer.lastError = GetLastError();
    }
    answers.push_back({kind, answer.value, host, trace.label,
                       SkippedANonSpace(trace) ? trace.skipped : -1, answer.lastError});
    state = WorseHostState(state, host);
  }
  if (line.json) {
    std::printf("%s\n", AnswersJson(hwndParent, from, answers).c_str());
  } else {
    for (const KindAnswer& a : answers)
      std::printf("%s\n", ShortestNumber(a.value).c_str());
  }
  return Finish(ExitStatusOf(state));
}

}  // namespace

int main(int argc, char** argv) {
  // Everything is checked before anything is asked: a bad line asks nothing.
  QueryCommandLine line;
  CommandLineProblem problem;
  if (!ParseCommandLine(argc, argv, &line, &problem)) return Usage(problem);
  switch (line.mode) {
    case QueryMode::kHelp:
      std::fputs(UsageText().c_str(), stdout);
      return Finish(kExitAnswered);
    case QueryMode::kVersion:
      std::printf("%s %s\n", MASSPROP_QUERY_NAME, MASSPROP_VERSION_STRING);
      return Finish(kExitAnswered);
    case QueryMode::kList:
      return ListHostsCommand(line);
    case QueryMode::kExplain:
      return ExplainCommand(line);
    case QueryMode::kAnswer:
      break;
  }
  return AnswerCommand(line);
}
