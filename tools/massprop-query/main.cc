// massprop-query: the answers of massprop.dll for a batch file or a script.
//
//   massprop-query [--window HWND] KIND...
//   massprop-query [--window HWND] --explain KIND...
//   massprop-query --list
//
// One line per KIND on standard output, in the C locale's round-trip form (%.17g); or one
// line per host on the desktop; or, for each KIND, what the call saw on its way to the
// answer, in plain text for a person.
// Exit status: 0 answered, 1 massprop.dll could not be used or the output not written,
// 2 bad command line.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "testing/windows/load_mass_prop.h"
#include "tools/massprop-query/command_line.h"
#include "tools/massprop-query/explain_query.h"
#include "tools/massprop-query/find_host_window.h"
#include "tools/massprop-query/list_hosts.h"

namespace {

constexpr int kExitUnusableLibrary = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: massprop-query [--window HWND] KIND...\n"
    "       massprop-query [--window HWND] --explain KIND...\n"
    "       massprop-query --list\n"
    "\n"
    "Prints, one per line, what massprop.dll (from this program's folder) answers for\n"
    "each KIND, a decimal number from 0 to 4294967295:\n"
    "  1  the value after the last \"Area =\" of the host's command history\n"
    "  2  the first value after the last \"Area Centroid =\"\n"
    "  4  the value after the last \"Volume =\"\n"
    "  3, 5, 6  the fixed values 3, 5 and 6; every other kind 0\n"
    "A host that is not found, or a history without the label, answers 0.\n"
    "\n"
    "  --window HWND  ask under this window (0x and hex digits, or decimal) instead of\n"
    "                 the first top-level window that holds a \"Command\" control bar\n"
    "                 (a host's frame, or the window of its floating bar)\n"
    "  --explain      tell, for each KIND, what a call sees on its way to the answer:\n"
    "                 the windows found (docked, floating or none), the history's length,\n"
    "                 how it was read, where the label stands, the number text and the\n"
    "                 answer. It runs the library's own code, linked into this program.\n"
    "  --list         list those windows instead, one host per line: the handle to pass\n"
    "                 as HWND, \"docked\" or \"floating\", the history's length in\n"
    "                 characters (\"none\" without a history control, \"unanswered\"\n"
    "                 when the host did not answer in 5 s), the process id and program,\n"
    "                 and the title (of the host's frame). The first line is the host\n"
    "                 asked without --window; no line, no host.\n"
    "  --help         this text\n"
    "\n"
    "Exit status: 0 answered, 1 massprop.dll could not be used or the output not\n"
    "written, 2 bad command line.\n";

int Usage(const CommandLineProblem& problem) {
  const char* argument = problem.argument;
  std::fprintf(stderr, "massprop-query: %s%s%s%s\n", problem.problem, argument ? " '" : "",
               argument ? argument : "", argument ? "'" : "");
  std::fprintf(stderr, "try 'massprop-query --help'\n");
  return kExitUsage;
}

int Finish() { return std::fflush(stdout) == 0 ? 0 : kExitUnusableLibrary; }

// The list needs no massprop.dll: it runs the library's own lookup, linked in.
int ListHostsCommand() {
  for (const HostEntry& host : ListHosts())
    std::printf("%s\n", FormatHostEntry(host).c_str());
  return Finish();
}

// The window the query asks under, and in words where it came from.
HWND WindowToAsk(const QueryCommandLine& line, const char** how) {
  if (line.windowGiven) {
    *how = "given with --window";
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(line.window));
  }
  const HWND found = FindHostWindow();
  *how = found != nullptr ? "the first top-level window with a \"Command\" bar"
                          : "no top-level window has a \"Command\" bar";
  return found;
}

// The explanation needs no massprop.dll either: the same code runs linked in.
int ExplainCommand(const QueryCommandLine& line) {
  const char* how = nullptr;
  const HWND hwndParent = WindowToAsk(line, &how);
  for (size_t i = 0; i < line.kinds.size(); ++i) {
    std::printf("%s%s", i > 0 ? "\n" : "",
                ExplainQuery(hwndParent, how, line.kinds[i]).c_str());
  }
  return Finish();
}

int AnswerCommand(const QueryCommandLine& line) {
  char message[8192];
  const PFN_GETMASSPROP getMassProp = LoadMassPropBesideProgram(message, sizeof message);
  if (getMassProp == nullptr) {
    std::fprintf(stderr, "massprop-query: %s\n", message);
    return kExitUnusableLibrary;
  }
  // With no such window the library still makes its own search, from a null parent.
  const char* how = nullptr;
  const HWND hwndParent = WindowToAsk(line, &how);
  // The C locale is never changed here, so "%.17g" prints every double so that it reads
  // back to the same bits, with "." as the decimal point.
  for (const uint32_t kind : line.kinds)
    std::printf("%.17g\n", getMassProp(hwndParent, kind));
  return Finish();
}

}  // namespace

int main(int argc, char** argv) {
  // Everything is checked before anything is asked: a bad line asks nothing.
  QueryCommandLine line;
  CommandLineProblem problem;
  if (!ParseCommandLine(argc, argv, &line, &problem)) return Usage(problem);
  switch (line.mode) {
    case QueryMode::kHelp:
      std::fputs(kUsage, stdout);
      return Finish();
    case QueryMode::kList:
      return ListHostsCommand();
    case QueryMode::kExplain:
      return ExplainCommand(line);
    case QueryMode::kAnswer:
      break;
  }
  return AnswerCommand(line);
}
