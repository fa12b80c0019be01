// end_to_end_bench: what a call of GetMassProp costs against the sample host, beside
// floors measured in the same run, under Wine. The win32 build times massprop.dll in a
// 32-bit caller, the win64 build massprop64.dll in a 64-bit one; the floors are sent by
// the same caller. The host is the build's own sample host, or MASSPROP_SAMPLE_HOST:
// ./dev bench runs the 32-bit one for both where 32-bit programs run.
//
//  (a) a 64,998-character history, the longest that fits: against the least bounded
//      read the library must make (the three lookups, the wide WM_GETTEXTLENGTH and one
//      8-bit WM_GETTEXT, each with a timeout; goal at most 1.05x), against one 8-bit
//      WM_GETTEXT of the text alone, and against a caller's own 8-bit WM_GETTEXTLENGTH +
//      WM_GETTEXT (well below 1, since the 8-bit length costs Wine a whole-text copy).
//  (b) 200,000 and 2,000,000 characters, the newest labels in the last lines: against
//      one WM_GETTEXT of the whole text, which the library must read (goal at most 1.5x);
//      and against the messages that read the newest line alone, what a channel of
//      single lines would give, which the library does not use (EM_GETLINE across
//      processes is cut short under Wine and now and then kills the host).
//  (c) 200,000 characters, the newest label 30,000 bytes back or none at all: against
//      one WM_GETTEXT of the whole text (goal at most 1.5x).
//  (d) kinds 3, 5 and 6 on a long history: against the same whole-text copy (goal at
//      most 0.1x).
//
// Figures and ratios only, the median over rounds after warm-up, with the lowest and
// highest round's ratio; no pass or fail. At the end, the rows of docs/speed.md's table
// for this caller, in the page's form.
//
//   end_to_end_bench [ROUNDS [SECONDS_PER_ROUND]]     (defaults 9 and 0.5)
//   end_to_end_bench --rows     the page's rows alone, with zeros for figures: no host is
//                               started, nothing measured (the suite's check of the page)

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/load_mass_prop.h"
#include "common/sample_host_process.h"
#include "host/call_budget.h"
#include "host/window_names.h"

namespace {

constexpr int kWarmUpRounds = 2;

// One block of results, each value told apart by |serial| so that an answer shows which
// block it came from. Line ends are CR LF, which the rich edit also counts as two.
std::string ResultBlock(int serial) {
  char block[512];
  std::snprintf(block, sizeof block,
                "Command: AREA\r\nSelect a region: R%d\r\n"
                "Area = %d.2500, Perimeter = %d.5000 (region R%d, mm)\r\n"
                "Command: CENTROID\r\nSelect a region: R%d\r\n"
                "Area Centroid = %d.1250,%d.7500 (region R%d, mm)\r\n"
                "Command: VOLUME\r\nSelect a solid: S%d\r\n"
                "Volume = %d.0625 (solid S%d, mm^3)\r\n",
                serial, serial, serial, serial, serial, serial, serial, serial, serial,
                serial, serial);
  return block;
}

// A history of exactly |length| characters: older result blocks, a filler line that
// makes the length exact, and the newest results last, ending in a line with "(".
std::string History(size_t length) {
  const std::string newest =
      "Command: AREA\r\nSelect a region: R0\r\n"
      "Area = 7.25, Perimeter = 11.0 (newest)\r\n"
      "Command: CENTROID\r\nSelect a region: R0\r\n"
      "Area Centroid = 1.5,2.5 (newest)\r\n"
      "Command: VOLUME\r\nSelect a solid: S0\r\n"
      "Volume = 42.125 (newest)";
  std::string text;
  text.reserve(length);
  for (int serial = 1;; ++serial) {
    const std::string block = ResultBlock(serial);
    if (text.size() + block.size() + newest.size() + 64 > length) break;
    text += block;
  }
  // The loop left at least 64 characters, so the filler line always has room.
  const size_t filler = length - text.size() - newest.size();
  text += "Note: " + std::string(filler - 8, '-') + "\r\n";
  text += newest;
  return text;
}

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);  // never fails on systems since Windows XP
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

volatile double g_sink;  // keeps every answer alive

// One 8-bit WM_GETTEXT of the whole text into a buffer sized for it.
std::vector<char> g_wholeText;
void WholeCopy(HWND hwndHistory, LRESULT length) {
  g_wholeText.resize(static_cast<size_t>(length) + 1);
  g_sink = static_cast<double>(SendMessageA(hwndHistory, WM_GETTEXT, g_wholeText.size(),
                                            reinterpret_cast<LPARAM>(g_wholeText.data())));
}

// The least a bounded call must send: the three lookups, the wide length and the text
// into a buffer of the library's size, each message bounded as the library bounds it.
char g_transcript[65000];
void LeastBoundedRead(HWND hwndFrame) {
  const HWND bar = FindWindowExA(hwndFrame, nullptr, HOST_BAR_CLASS, HOST_COMMAND_TITLE);
  const HWND pane = FindWindowExA(bar, nullptr, HOST_PANE_CLASS, HOST_COMMAND_TITLE);
  const HWND history = FindWindowExA(pane, nullptr, HOST_HISTORY_CLASS, nullptr);
  const UINT flags = SMTO_BLOCK | SMTO_ABORTIFHUNG;
  DWORD_PTR length = 0;
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(history, WM_GETTEXTLENGTH, 0, 0, flags, 5000, &length);
  SendMessageTimeoutA(history, WM_GETTEXT, sizeof g_transcript,
                      reinterpret_cast<LPARAM>(g_transcript), flags, 5000, &copied);
  g_sink = static_cast<double>(length + copied);
}

// A caller's own read of a short history: the 8-bit length, then the text.
void EightBitLengthAndText(HWND hwndHistory) {
  const LRESULT length = SendMessageA(hwndHistory, WM_GETTEXTLENGTH, 0, 0);
  WholeCopy(hwndHistory, length);
}

// The messages that read the newest line alone: the wide length, the line count, the
// line's start, its length and its text.
void NewestLineAlone(HWND hwndHistory) {
  DWORD_PTR length = 0;
  SendMessageTimeoutW(hwndHistory, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG,
                      HISTORY_CALL_BUDGET_MS, &length);
  const LRESULT count = SendMessageA(hwndHistory, EM_GETLINECOUNT, 0, 0);
  const LRESULT start =
      SendMessageA(hwndHistory, EM_LINEINDEX, static_cast<WPARAM>(count - 1), 0);
  const LRESULT chars =
      SendMessageA(hwndHistory, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
  char text[600];
  // Twice the line: across processes only the first half of the size comes back right.
  const WORD size = static_cast<WORD>(std::min<LRESULT>(2 * (chars + 1), sizeof text));
  std::memcpy(text, &size, sizeof size);
  g_sink = static_cast<double>(SendMessageA(hwndHistory, EM_GETLINE,
                                            static_cast<WPARAM>(count - 1),
                                            reinterpret_cast<LPARAM>(text)) +
                               static_cast<LRESULT>(length));
}

// Starts |host| holding |history|, handed over in whole lines of at most about 50,000
// characters: a rich edit takes a long history far faster in parts than in one piece.
bool StartHost(SampleHostProcess* host, const std::string& history) {
  constexpr size_t kPart = 50000;
  size_t end = std::min(history.size(), kPart);
  if (end < history.size()) end = history.rfind('\n', end - 1) + 1;
  SampleHostOptions options;
  options.history = history.substr(0, end);
  if (!host->Start(options)) return false;
  while (end < history.size()) {
    const size_t begin = end;
    end = std::min(history.size(), begin + kPart);
    if (end < history.size()) end = history.rfind('\n', end - 1) + 1;
    if (!host->AppendHistory(history.substr(begin, end - begin))) return false;
  }
  return true;
}

// The medians over the measured rounds of two alternatives timed in turn, and of their
// per-round ratio |second| / |first|.
struct Comparison {
  double first;
  double second;
  double ratio;
  double lowestRatio;
  double highestRatio;
};

template <typename F>
double SecondsFor(F f) {
  const double start = Now();
  f();
  return Now() - start;
}

// The medians over |rounds| measured rounds, after kWarmUpRounds, of two alternatives
// and of their per-round ratio |second| / |first|. Each round times as many pairs of
// calls as fill about |secondsPerRound| (one pair at least), the two calls of a pair
// next to each other and taking turns at going first, so that a machine busy with other
// work weighs on both alike.
template <typename F, typename G>
Comparison Compare(int rounds, double secondsPerRound, F first, G second) {
  const double onePair = SecondsFor(first) + SecondsFor(second);
  const int pairs =
      static_cast<int>(std::min(10000.0, std::max(1.0, secondsPerRound / onePair)));
  std::vector<double> firsts, seconds, ratios;
  for (int round = 0; round < kWarmUpRounds + rounds; ++round) {
    double a = 0, b = 0;
    for (int i = 0; i < pairs; ++i) {
      if ((round + i) % 2 == 0) {
        a += SecondsFor(first);
        b += SecondsFor(second);
      } else {
        b += SecondsFor(second);
        a += SecondsFor(first);
      }
    }
    if (round < kWarmUpRounds) continue;
    firsts.push_back(a * 1e6 / pairs);
    seconds.push_back(b * 1e6 / pairs);
    ratios.push_back(b / a);
  }
  return {Median(firsts), Median(seconds), Median(ratios),
          *std::min_element(ratios.begin(), ratios.end()),
          *std::max_element(ratios.begin(), ratios.end())};
}

void PrintComparison(const char* firstName, const char* secondName, const Comparison& c,
                     const char* goal) {
  std::printf("  %-50s %10.1f us per call\n", firstName, c.first);
  std::printf("  %-50s %10.1f us per call\n", secondName, c.second);
  std::printf("  %-50s %10.3fx (rounds %.3fx to %.3fx; goal %s)\n", "median ratio", c.ratio,
              c.lowestRatio, c.highestRatio, goal);
}

// One row of the page's table: what is timed, against which floor, the figures, the goal.
struct PageRow {
  std::string what;
  std::string floor;
  Comparison c;
  std::string goal;
};
std::vector<PageRow> g_rows;
bool g_rowsAlone = false;  // --rows

std::string Milliseconds(double us) {
  char s[32];
  const double ms = us / 1000;
  std::snprintf(s, sizeof s, ms < 10 ? "%.3f ms" : ms < 100 ? "%.2f ms" : "%.1f ms", ms);
  return s;
}

std::string Ratio(double r) {
  char s[32];
  std::snprintf(s, sizeof s, r < 0.1 ? "%.4fx" : "%.2fx", r);
  return s;
}

void PrintPageRows(int rounds) {
  std::printf(
      "\n**End to end, %d-bit caller** (%s; medians of %d rounds after %d warm-up rounds, "
      "the"
      " ratio's lowest and highest round in brackets)\n\n",
      static_cast<int>(sizeof(void*) * 8), MASSPROP_DLL_NAME, rounds, kWarmUpRounds);
  std::printf(
      "| What | Floor | Floor's time | `GetMassProp` | Ratio | Goal |\n"
      "| --- | --- | --- | --- | --- | --- |\n");
  for (const PageRow& row : g_rows) {
    std::printf("| %s | %s | %s | %s | %s (%s to %s) | %s |\n", row.what.c_str(),
                row.floor.c_str(), Milliseconds(row.c.first).c_str(),
                Milliseconds(row.c.second).c_str(), Ratio(row.c.ratio).c_str(),
                Ratio(row.c.lowestRatio).c_str(), Ratio(row.c.highestRatio).c_str(),
                row.goal.c_str());
  }
}

/// Times |call| against |floor|, prints the comparison as it is measured and keeps the
/// page's row.
template <typename F, typename G>
void Row(int rounds, double secondsPerRound, const std::string& what,
         const std::string& floorName, F floor, G call, const std::string& goal) {
  if (g_rowsAlone) {
    g_rows.push_back({what, floorName, Comparison{}, goal});
    return;
  }
  const Comparison c = Compare(rounds, secondsPerRound, floor, call);
  PrintComparison(floorName.c_str(), what.c_str(), c, goal.c_str());
  g_rows.push_back({what, floorName, c, goal});
}

}  // namespace

int main(int argc, char** argv) {
  g_rowsAlone = argc > 1 && std::strcmp(argv[1], "--rows") == 0;
  const int rounds = argc > 1 && !g_rowsAlone ? std::max(1, std::atoi(argv[1])) : 9;
  const double secondsPerRound = argc > 2 ? std::max(0.001, std::atof(argv[2])) : 0.5;

  char message[8192];
  const PFN_GETMASSPROP getMassProp = LoadMassPropBesideProgram(message, sizeof message);
  if (getMassProp == nullptr) {
    std::fprintf(stderr, "end_to_end_bench: %s\n", message);
    return 1;
  }

  // Unbuffered, so that the figures show up as they are measured.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::string quiet;
  while (quiet.size() < 30000) quiet += "Command: REDRAW\r\n";
  std::string silent;
  while (silent.size() < 200000) silent += "Command: REDRAW\r\n";
  struct Setup {
    const char* name;
    std::string history;
  };
  const Setup setups[] = {
      {"64,998 characters", History(64998)},
      {"200,000 characters", History(200000)},
      {"2,000,000 characters", History(2000000)},
      {"200,000 characters, label 30,000 bytes back", History(170000) + "\r\n" + quiet},
      {"200,000 characters, no label", silent},
  };
  constexpr int kHosts = sizeof setups / sizeof setups[0];
  SampleHostProcess hosts[kHosts];
  LRESULT lengths[kHosts];
  std::printf(
      "end_to_end_bench: GetMassProp of %s, called by a %d-bit program, against"
      " %s under Wine\n",
      MASSPROP_DLL_NAME, static_cast<int>(sizeof(void*) * 8), SampleHostFile().c_str());
  std::printf(
      "(medians of %d rounds of about %.2f s each, or one pair of calls, after %d"
      " warm-up rounds)\n\n",
      rounds, secondsPerRound, kWarmUpRounds);
  for (int i = 0; i < kHosts && !g_rowsAlone; ++i) {
    const double startTime = Now();
    if (!StartHost(&hosts[i], setups[i].history)) {
      std::fprintf(stderr, "end_to_end_bench: %s\n", hosts[i].error().c_str());
      return 1;
    }
    DWORD_PTR reported = 0;
    SendMessageTimeoutW(hosts[i].history(), WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG,
                        HISTORY_CALL_BUDGET_MS, &reported);
    lengths[i] = static_cast<LRESULT>(reported);
    const double callTime = Now();
    const double area = getMassProp(hosts[i].frame(), 1);
    std::printf("%s: answers %g, %g, %g (first call %.1f ms; host started in %.1f s)\n",
                setups[i].name, area, getMassProp(hosts[i].frame(), 2),
                getMassProp(hosts[i].frame(), 4), (Now() - callTime) * 1e3,
                callTime - startTime);
  }
  const auto call = [&](int host, unsigned int kind) {
    return [&, host, kind] { g_sink = getMassProp(hosts[host].frame(), kind); };
  };
  const auto whole = [&](int host) {
    return [&, host] { WholeCopy(hosts[host].history(), lengths[host]); };
  };

  const std::string wholeText = "one whole-text `WM_GETTEXT`";
  const std::string lineChannel =
      "none: a faster channel's, which the library does not use (`EM_GETLINE` across "
      "processes is cut short under Wine and now and then kills the host)";
  std::printf("\n(a) 64,998 characters, read whole\n");
  Row(
      rounds, secondsPerRound, "64,998 characters, kind 1",
      "the least bounded read: the three lookups, the wide `WM_GETTEXTLENGTH` and one "
      "8-bit "
      "`WM_GETTEXT`, each with a timeout",
      [&] { LeastBoundedRead(hosts[0].frame()); }, call(0, 1), "at most 1.05x");
  Row(rounds, secondsPerRound, "64,998 characters, kind 1",
      "one 8-bit `WM_GETTEXT` of the text", whole(0), call(0, 1),
      "one copy and the length: the row above's floor");
  Row(
      rounds, secondsPerRound, "64,998 characters, kind 1",
      "the caller's own 8-bit `WM_GETTEXTLENGTH` + `WM_GETTEXT`",
      [&] { EightBitLengthAndText(hosts[0].history()); }, call(0, 1), "well below 1");

  for (int host = 1; host <= 2; ++host) {
    std::printf("\n(b) %s, the newest labels in the last lines\n", setups[host].name);
    const std::string what =
        std::string(setups[host].name) + ", label in the newest line (kind 4)";
    Row(rounds, secondsPerRound, what, wholeText, whole(host), call(host, 4),
        "at most 1.5x");
    Row(
        rounds, secondsPerRound, what, "the five messages that read the newest line",
        [&, host] { NewestLineAlone(hosts[host].history()); }, call(host, 4), lineChannel);
  }

  for (int host = 3; host <= 4; ++host) {
    std::printf("\n(c) %s\n", setups[host].name);
    Row(rounds, secondsPerRound, setups[host].name, wholeText, whole(host), call(host, 1),
        "at most 1.5x");
  }

  std::printf("\n(d) 2,000,000 characters, the kinds that answer without the text\n");
  for (const unsigned int kind : {3u, 5u, 6u}) {
    Row(rounds, secondsPerRound, "2,000,000 characters, kind " + std::to_string(kind),
        wholeText, whole(2), call(2, kind), "at most 0.1x");
  }

  PrintPageRows(rounds);
  for (SampleHostProcess& host : hosts) host.Stop();
  return 0;
}
