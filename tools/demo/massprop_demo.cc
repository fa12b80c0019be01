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

namespace {

// One row of the demo's table. The number stays text because it goes into the command line as it
// stands, so even 4294967295 needs no conversion.
struct Kind {
  const char* number;
  const char* answers;
  const char* label;  // the result line it reads, null for the fixed and unknown kinds
};

// The order matters: main passes the numbers in this order and pairs row i with line i of the
// query's output. The last three rows lie outside kinds 1 to 6; 4294967295 is the largest number
// that still fits 32 bits.
const Kind KINDS[] = {
    {"1", "the value after the last \"Area =\"", "Area ="},
    {"2", "the first value after the last \"Area Centroid =\"", "Area Centroid ="},
    {"3", "the fixed value 3", nullptr},
    {"4", "the value after the last \"Volume =\"", "Volume ="},
    {"5", "the fixed value 5", nullptr},
    {"6", "the fixed value 6", nullptr},
    {"0", "0: no such kind", nullptr},
    {"7", "0: no such kind", nullptr},
    {"4294967295", "0: no such kind", nullptr},
};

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
  // Binary mode keeps the CR LF pairs, so the host gets the history byte for byte.
  std::ifstream historyStream(historyFile.c_str(), std::ios::binary);
  const std::string history((std::istreambuf_iterator<char>(historyStream)),
                            std::istreambuf_iterator<char>());
  // A missing file and an empty one both end here.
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
  // Window handles carry 32 significant bits even in a 64-bit process, so the cast to unsigned
  // long loses nothing. "0x", at most 8 digits and the final zero take 11 of the 16 chars.
  std::snprintf(window, sizeof window, "0x%lx",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(host.frame())));
  const std::string tool = MASSPROP_QUERY_FILE;
  // Only the program's path is quoted, as its folder may hold spaces.
  std::wstring command =
      QuoteArgument(folder + std::wstring(tool.begin(), tool.end())) + L" --window ";
  command += std::wstring(window, window + std::strlen(window));
  // Drops the four characters of ".exe" for the command line shown to the reader.
  std::string shown = tool.substr(0, tool.size() - 4) + " --window " + window;
  for (const Kind& kind : KINDS) {
    command += L" ";
    command += std::wstring(kind.number, kind.number + std::strlen(kind.number));
    shown += std::string(" ") + kind.number;
  }
  // A query still running after 60 s is ended and leaves finished false. The output is complete on
  // return, so the host can stop before the result is checked.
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
  // Missing output lines show as "(no answer)"; surplus ones are ignored.
  for (size_t i = 0; i < sizeof KINDS / sizeof KINDS[0]; ++i)
    std::printf("%-10s  %-50s  %s\n", KINDS[i].number, KINDS[i].answers,
                i < answers.size() ? answers[i].c_str() : "(no answer)");

  std::printf("\nThe newest result lines of the history:\n");
  for (const Kind& kind : KINDS)
    if (kind.label != nullptr)
      std::printf("  %s\n", NewestLine(history, kind.label).c_str());
  return 0;
}
