// massprop-demo: massprop.dll answering a running host. Starts sample-host.exe with the
// history of sample-session.txt (both beside this program), asks massprop-query.exe for
// every kind, prints the answers as a table beside the history's newest result lines,
// and stops the host again. tools/demo/run-demo.sh runs it under Wine. The win64 build's
// demo runs sample-host64.exe and massprop-query64.exe, which loads massprop64.dll.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_program.h"
#include "common/sample_host_process.h"
#include "query/kinds.h"

namespace {

struct Kind {
  std::string number;
  const char* answers;
  const char* label;  // the result line it reads, null for the fixed and unknown kinds
};

// Every kind of the library's table, then three that answer 0: 0, the first past the
// table and the largest.
std::vector<Kind> DemoKinds() {
  std::vector<Kind> kinds;
  for (const KindInfo& k : KINDS)
    kinds.push_back({std::to_string(k.number), k.answers, k.label});
  for (const uint32_t none : {0u, FIRST_UNKNOWN_KIND, 0xFFFFFFFFu})
    kinds.push_back({std::to_string(none), "0: no such kind", nullptr});
  return kinds;
}

// Serves the error message alone; the file itself is opened by its wide path. Each UTF-16 unit
// from 0x80 up becomes one '?', so a surrogate pair shows as two.
std::string Narrow(const std::wstring& text) {
  std::string bytes;
  for (wchar_t c : text) bytes += c < 0x80 ? static_cast<char>(c) : '?';
  return bytes;
}

// The newest line of |history| that holds |label|.
std::string NewestLine(const std::string& history, const std::string& label) {
  std::istringstream lines(history);
  std::string line, newest;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Each later match replaces the earlier one, and no match leaves the result empty. "Area ="
    // does not match a line with "Area Centroid =", since there "Centroid" follows "Area ".
    if (line.find(label) != std::string::npos) newest = line;
  }
  return newest;
}

}  // namespace

int main() {
  const std::wstring folder = ProgramFolder();
  const std::wstring historyFile = folder + L"sample-session.txt";
  std::ifstream historyStream(historyFile.c_str(), std::ios::binary);
  const std::string history((std::istreambuf_iterator<char>(historyStream)),
                            std::istreambuf_iterator<char>());
  if (history.empty()) {
    std::fprintf(stderr, "massprop-demo: cannot read %s\n", Narrow(historyFile).c_str());
    return 1;
  }

  std::printf("Starting the sample host with the history of sample-session.txt ...\n");
  SampleHostProcess host;
  SampleHostOptions options;
  options.title = "MassProp Demo Host";
  options.history = history;
  if (!host.Start(options)) {
    std::fprintf(stderr, "massprop-demo: the sample host did not start: %s\n",
                 host.error().c_str());
    return 1;
  }

  char window[16];
  std::snprintf(window, sizeof window, "0x%lx",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(host.frame())));
  const std::string tool = MASSPROP_QUERY_FILE;
  std::wstring command =
      QuoteArgument(folder + std::wstring(tool.begin(), tool.end())) + L" --window ";
  command += std::wstring(window, window + std::strlen(window));
  std::string shown = tool.substr(0, tool.size() - 4) + " --window " + window;
  const std::vector<Kind> kinds = DemoKinds();
  for (const Kind& kind : kinds) {
    command += L" ";
    command += std::wstring(kind.number.begin(), kind.number.end());
    shown += " " + kind.number;
  }
  const ProgramRun run = RunProgram(command, 60000);
  host.Stop();

  std::printf("$ %s\n", shown.c_str());
  if (!run.started || !run.finished || run.exitCode != 0) {
    std::fprintf(stderr, "massprop-demo: massprop-query failed (exit code %lu)\n%s",
                 static_cast<unsigned long>(run.exitCode), run.errors.c_str());
    return 1;
  }
  std::vector<std::string> answers;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    answers.push_back(line);
  }

  std::printf("\n%-10s  %-50s  %s\n", "kind", "answers", "answer");
  std::printf("%-10s  %-50s  %s\n", "----", "-------", "------");
  for (size_t i = 0; i < kinds.size(); ++i)
    std::printf("%-10s  %-50s  %s\n", kinds[i].number.c_str(), kinds[i].answers,
                i < answers.size() ? answers[i].c_str() : "(no answer)");

  std::printf("\nThe newest result lines of the history:\n");
  for (const Kind& kind : kinds)
    if (kind.label != nullptr)
      std::printf("  %s\n", NewestLine(history, kind.label).c_str());
  return 0;
}
