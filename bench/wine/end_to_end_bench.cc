// end_to_end_bench: what a call of GetMassProp costs against the sample host, beside
// floors measured in the same run, under Wine. The win32 build times massprop.dll in a
// 32-bit caller, the win64 build massprop64.dll in a 64-bit one; the floors are sent by
// the same caller, the host is the 32-bit one in both.
//
//  (a) a 65,000-character history: GetMassProp against the bare floor, this program
//      itself sending WM_GETTEXTLENGTH and WM_GETTEXT to the same control; goal at most
//      1.05x, since the library's own work should vanish in the one copy it must make.
//  (b) a 2,000,000-character history against a 200,000-character one; goal at most
//      1.5x, since a call reads about 65,000 bytes of lines, whatever the history holds.
//
// Figures and ratios only, the median over rounds after warm-up; no pass or fail.
//
//   end_to_end_bench [ROUNDS [SECONDS_PER_ROUND]]     (defaults 9 and 0.5)

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "query/transcript.h"
#include "tests/wine/sample_host_process.h"
#include "tools/massprop-query/load_mass_prop.h"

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

// The floor of (a): the two messages the library cannot do without, sent by the caller
// itself with the same capacity into a buffer of the same size.
char g_floorBuffer[TRANSCRIPT_CAPACITY];
void BareRead(HWND hwndHistory) {
  // WM_GETTEXTLENGTH: characters without the terminating zero.
  const LRESULT length = SendMessageA(hwndHistory, WM_GETTEXTLENGTH, 0, 0);
  const WPARAM capacity = static_cast<WPARAM>(std::min<LRESULT>(length, TRANSCRIPT_CAPACITY));
  // WM_GETTEXT: at most capacity - 1 characters and a zero; answers the count copied.
  g_sink = static_cast<double>(
      SendMessageA(hwndHistory, WM_GETTEXT, capacity, reinterpret_cast<LPARAM>(g_floorBuffer)));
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
  const int pairs = static_cast<int>(std::min(10000.0, std::max(1.0, secondsPerRound / onePair)));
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

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const double secondsPerRound = argc > 2 ? std::max(0.001, std::atof(argv[2])) : 0.5;

  char message[8192];
  const PFN_GETMASSPROP getMassProp = LoadMassPropBesideProgram(message, sizeof message);
  if (getMassProp == nullptr) {
    std::fprintf(stderr, "end_to_end_bench: %s\n", message);
    return 1;
  }

  // Unbuffered, so that the figures show up as they are measured.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const size_t kLengths[] = {65000, 200000, 2000000};
  SampleHostProcess hosts[3];
  std::printf("end_to_end_bench: GetMassProp of %s, called by a %d-bit program, against the"
              " 32-bit sample-host.exe under Wine\n",
              MASSPROP_DLL_NAME, static_cast<int>(sizeof(void*) * 8));
  std::printf("(medians of %d rounds of about %.2f s each, or one pair of calls, after %d"
              " warm-up rounds)\n\n",
              rounds, secondsPerRound, kWarmUpRounds);
  for (int i = 0; i < 3; ++i) {
    const double startTime = Now();
    if (!StartHost(&hosts[i], History(kLengths[i]))) {
      std::fprintf(stderr, "end_to_end_bench: %s\n", hosts[i].error().c_str());
      return 1;
    }
    // WM_GETTEXTLENGTH: the control's own count, CR LF as two characters.
    const LRESULT reported = SendMessageA(hosts[i].history(), WM_GETTEXTLENGTH, 0, 0);
    std::printf("history of %7zu characters (the control reports %ld, the host took %.1f s"
                " to start)\n",
                kLengths[i], static_cast<long>(reported), Now() - startTime);
    const double callTime = Now();
    const double area = getMassProp(hosts[i].frame(), 1);
    std::printf("  answers %g, %g, %g (newest: 7.25, 1.5, 42.125; first call %.1f ms)\n", area,
                getMassProp(hosts[i].frame(), 2), getMassProp(hosts[i].frame(), 4),
                (Now() - callTime) * 1e3);
  }

  const HWND frame65k = hosts[0].frame(), history65k = hosts[0].history();
  const HWND frame200k = hosts[1].frame(), frame2m = hosts[2].frame();

  std::printf("\n(a) 65,000-character history: the library against the bare two messages\n");
  PrintComparison(
      "bare WM_GETTEXTLENGTH + WM_GETTEXT", "GetMassProp(frame, 1)",
      Compare(rounds, secondsPerRound, [&] { BareRead(history65k); },
              [&] { g_sink = getMassProp(frame65k, 1); }),
      "<= 1.05x");
  // The library's share beyond the copy starts with the lookups of the docked chain.
  const auto lookUp = [&] {
    // FindWindowExA: first direct child of that class and title, null when none.
    const HWND bar = FindWindowExA(frame65k, nullptr, "AfxControlBar42", "Command");
    const HWND pane = FindWindowExA(bar, nullptr, "Afx:400000:8:10011:10:0", "Command");
    g_sink = FindWindowExA(pane, nullptr, "RichEdit20W", nullptr) == history65k ? 1 : 0;
  };
  std::printf("  of which the three window lookups of a call, against the same floor:\n");
  PrintComparison("bare WM_GETTEXTLENGTH + WM_GETTEXT", "three FindWindowExA",
                  Compare(rounds, secondsPerRound, [&] { BareRead(history65k); }, lookUp),
                  "none, a share");

  std::printf("\n(b) long histories: 2,000,000 characters against 200,000\n");
  PrintComparison(
      "GetMassProp(frame, 1), 200,000 characters", "GetMassProp(frame, 1), 2,000,000 characters",
      Compare(rounds, secondsPerRound, [&] { g_sink = getMassProp(frame200k, 1); },
              [&] { g_sink = getMassProp(frame2m, 1); }),
      "<= 1.5x");
  // Wine's rich edit counts its text afresh for every WM_GETTEXTLENGTH, which each call
  // must send: that share of a call grows with the history whatever the read does.
  const HWND history200k = hosts[1].history(), history2m = hosts[2].history();
  const auto lengthOf = [](HWND hwnd) {
    g_sink = static_cast<double>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
  };
  std::printf("  of which the one WM_GETTEXTLENGTH a call must send:\n");
  PrintComparison(
      "WM_GETTEXTLENGTH, 200,000 characters", "WM_GETTEXTLENGTH, 2,000,000 characters",
      Compare(rounds, secondsPerRound,
              [&] { lengthOf(history200k); }, [&] { lengthOf(history2m); }),
      "none, a floor");
  // A read of the newest lines sends a message or two per line; what one costs near the
  // end of each history bounds the ratio above from below whatever the count.
  // EM_GETLINECOUNT: display lines, at least 1 for a rich edit.
  const LRESULT last200k = SendMessageA(history200k, EM_GETLINECOUNT, 0, 0) - 1;
  const LRESULT last2m = SendMessageA(history2m, EM_GETLINECOUNT, 0, 0) - 1;
  const auto copyLine = [](HWND hwnd, LRESULT line) {
    char text[512];
    // EM_GETLINE: the buffer's first WORD holds its size; answers the characters copied.
    const WORD size = 200;
    std::memcpy(text, &size, sizeof size);
    g_sink = static_cast<double>(
        SendMessageA(hwnd, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text)));
  };
  std::printf("  and one line message near the end of each history:\n");
  PrintComparison("EM_GETLINE of the last line, 200,000 characters",
                  "EM_GETLINE of the last line, 2,000,000 characters",
                  Compare(rounds, secondsPerRound, [&] { copyLine(history200k, last200k); },
                          [&] { copyLine(history2m, last2m); }),
                  "none, a floor");

  for (SampleHostProcess& host : hosts) host.Stop();
  return 0;
}
