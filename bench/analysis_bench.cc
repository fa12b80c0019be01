// The analysis of one call, on a realistic command history and on adversarial texts.
//
// Call/...: a full 65,000-byte transcript, timed as a call does it: zero-fill of both
// buffers, ExtractValueText, ConvertNumberText. Beside it, in rounds that take turns
// going first, a floor over the same bytes (zero-fill, one memrchr for "(", one memmem
// for the label): analysis_ns, floor_ns and x_floor = analysis / floor are medians over
// the rounds, x_floor_low and x_floor_high the lowest and highest round.
// Scan/...: the analysis alone on adversarial texts of 8k to 65k bytes; ns_per_byte (the
// median round) stays flat when the cost is linear in the length.
//
// At the end, the rows of docs/speed.md's tables "The analysis" and "Cost per byte" in
// the page's form, over all rounds of all repetitions (--benchmark_repetitions).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/limits.h"
#include "query/convert_number_text.h"
#include "query/extract_value_text.h"

namespace {

enum TextKind {
  kRealistic,
  kAllParens,
  kNearMatches,
  kNoParen,
  kLabelsAtStart,
  kLongNumber
};
const char* const kTextNames[] = {"realistic", "all_parens",      "near_matches",
                                  "no_paren",  "labels_at_start", "long_number"};

const char* Label(uint32_t kind) {
  return kind == 1 ? "Area =" : kind == 2 ? "Area Centroid =" : "Volume =";
}

// A fixed pseudo-random sequence, so every run times the same bytes.
class Lcg {
 public:
  uint32_t Next(uint32_t n) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<uint32_t>(state_ >> 33) % n;
  }

 private:
  uint64_t state_ = 42;
};

std::string Number(Lcg& r) {
  return std::to_string(r.Next(1000)) + "." + std::to_string(1000 + r.Next(9000));
}

// Commands, prompts and answers of a drawing session; result blocks among them.
std::string Block(Lcg& r, bool results) {
  if (results) {
    return "Command: MEASURE\r\nPick regions: 1 picked\r\nArea = " + Number(r) +
           " (square units)\r\nPerimeter = " + Number(r) +
           "\r\nArea Centroid = " + Number(r) + "," + Number(r) +
           " (x,y)\r\nVolume = " + Number(r) + " (cubic units)\r\n";
  }
  switch (r.Next(4)) {
    case 0:
      return "Command: LINE\r\nFirst point: " + Number(r) + "," + Number(r) +
             "\r\nNext point (or Undo): " + Number(r) + "," + Number(r) +
             "\r\nNext point (or Undo): \r\n";
    case 1:
      return "Command: CIRCLE\r\nCentre: " + Number(r) + "," + Number(r) +
             "\r\nRadius (or Diameter): " + Number(r) + "\r\n";
    case 2:
      return "Command: MOVE\r\nSelect objects: " + std::to_string(1 + r.Next(9)) +
             " found\r\nSelect objects: \r\nBase point: 0,0\r\nSecond point: " + Number(r) +
             ",0\r\n";
    default:
      return "Command: ZOOM\r\nAll, Extents, Window (or real time): E\r\nRegenerating "
             "model.\r\n";
  }
}

/// A history of exactly |size| bytes: commands with a result block every few of them, the
/// newest results near the end and a prompt after them.
std::string RealisticHistory(size_t size, bool withResults = true) {
  Lcg r;
  const std::string tail = (withResults ? Block(r, true) : Block(r, false)) + "Command: ";
  std::string s;
  while (s.size() + tail.size() < size) s += Block(r, withResults && r.Next(5) == 0);
  s += tail;
  return s.substr(s.size() - size);  // the control's text may begin mid-line
}

std::string Repeated(const std::string& unit, size_t size) {
  std::string s;
  while (s.size() < size) s += unit;
  s.resize(size);
  return s;
}

std::string MakeText(TextKind text, size_t size) {
  switch (text) {
    case kRealistic:
      return RealisticHistory(size);
    case kAllParens:
      return std::string(size, '(');
    case kNearMatches:
      return Repeated("Area Area Are", size);
    case kNoParen: {
      std::string s = RealisticHistory(size);
      std::replace(s.begin(), s.end(), '(', '[');
      return s;
    }
    case kLabelsAtStart: {
      const std::string head =
          "Area = 1.5 (u)\r\nArea Centroid = 2,3 (x,y)\r\nVolume = 4 (u)\r\n";
      return (head + RealisticHistory(size, false)).substr(0, size);
    }
    case kLongNumber: {
      // One number that fills the text: the cut must scan it to its end.
      std::string s = "Area = " + Repeated("1234567890", size);
      s.resize(size - 2);
      return s + " (";
    }
  }
  return {};
}

struct Buffers {
  std::vector<char> call = std::vector<char>(TRANSCRIPT_CAPACITY);  // the call's own buffer
  char numberText[NUMBER_TEXT_CAPACITY];
};

double Analyse(Buffers& b, const std::string& text, uint32_t kind, bool clearTranscript) {
  // The call's transcript buffer is cleared before the host's text is read into it; the
  // text here stands in its own buffer, so that clearing does not destroy it.
  if (clearTranscript) std::memset(b.call.data(), 0, b.call.size());
  std::memset(b.numberText, 0, sizeof b.numberText);
  benchmark::ClobberMemory();
  ExtractValueText(text.data(), static_cast<int32_t>(text.size()), kind, b.numberText);
  return ConvertNumberText(b.numberText);
}

void Floor(Buffers& b, const std::string& text, const char* label) {
  std::memset(b.call.data(), 0, b.call.size());
  benchmark::ClobberMemory();
  benchmark::DoNotOptimize(memrchr(text.data(), '(', text.size()));
  benchmark::DoNotOptimize(memmem(text.data(), text.size(), label, std::strlen(label)));
}

constexpr int kRounds = 9;  // of each repetition, after one to warm up

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// Nanoseconds a run of |f| takes, averaged over |reps| runs.
template <typename F>
double Nanoseconds(F f, int reps) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) f();
  const std::chrono::duration<double, std::nano> d =
      std::chrono::steady_clock::now() - start;
  return d.count() / reps;
}

/// Runs of |f| that take about 2 ms in all.
template <typename F>
int RepsFor(F f) {
  const double once = std::max(1.0, Nanoseconds(f, 10));
  return static_cast<int>(std::min(5000.0, std::max(20.0, 2e6 / once)));
}

// Per round: nanoseconds a call of each of two alternatives, and their ratio.
struct Rounds {
  std::vector<double> first, second, ratio;
};

/// kRounds rounds, after one to warm up, of |first| and |second| timed in turn, taking
/// turns at going first, so that a machine busy with other work weighs on both alike.
template <typename F, typename G>
void TimeInRounds(F first, G second, Rounds* rounds) {
  const int firstReps = RepsFor(first);
  const int secondReps = RepsFor(second);
  for (int round = -1; round < kRounds; ++round) {
    double a;
    double b;
    if (round % 2 == 0) {
      a = Nanoseconds(first, firstReps);
      b = Nanoseconds(second, secondReps);
    } else {
      b = Nanoseconds(second, secondReps);
      a = Nanoseconds(first, firstReps);
    }
    if (round < 0) continue;
    rounds->first.push_back(a);
    rounds->second.push_back(b);
    rounds->ratio.push_back(b / a);
  }
}

void Append(Rounds* all, const Rounds& more) {
  all->first.insert(all->first.end(), more.first.begin(), more.first.end());
  all->second.insert(all->second.end(), more.second.begin(), more.second.end());
  all->ratio.insert(all->ratio.end(), more.ratio.begin(), more.ratio.end());
}

// Every round of every repetition, for the page's rows: Call's by (text, kind), floor
// first; Scan's by (text, kind) and size, the analysis alone, in ns a byte.
std::map<std::pair<int64_t, int64_t>, Rounds> g_calls;
std::map<std::pair<int64_t, int64_t>, std::map<int64_t, std::vector<double>>> g_scans;

void Call(benchmark::State& state) {
  const auto text = static_cast<TextKind>(state.range(0));
  const auto kind = static_cast<uint32_t>(state.range(1));
  const std::string transcript = MakeText(text, TRANSCRIPT_CAPACITY);
  Buffers b;
  Rounds rounds;
  for (auto _ : state) {
    TimeInRounds([&] { Floor(b, transcript, Label(kind)); },
                 [&] { benchmark::DoNotOptimize(Analyse(b, transcript, kind, true)); },
                 &rounds);
    state.SetIterationTime(Median(rounds.second) * 1e-9);
  }
  Append(&g_calls[{state.range(0), state.range(1)}], rounds);
  state.SetLabel(std::string(kTextNames[text]) + " kind " + std::to_string(kind));
  state.counters["analysis_ns"] = Median(rounds.second);
  state.counters["floor_ns"] = Median(rounds.first);
  state.counters["x_floor"] = Median(rounds.ratio);
  state.counters["x_floor_low"] =
      *std::min_element(rounds.ratio.begin(), rounds.ratio.end());
  state.counters["x_floor_high"] =
      *std::max_element(rounds.ratio.begin(), rounds.ratio.end());
  state.counters["ns_per_byte"] = Median(rounds.second) / TRANSCRIPT_CAPACITY;
}

void Scan(benchmark::State& state) {
  const auto text = static_cast<TextKind>(state.range(0));
  const auto kind = static_cast<uint32_t>(state.range(1));
  const auto size = static_cast<size_t>(state.range(2));
  const std::string transcript = MakeText(text, size);
  Buffers b;
  const auto analyse = [&] {
    benchmark::DoNotOptimize(Analyse(b, transcript, kind, false));
  };
  std::vector<double> perByte;
  for (auto _ : state) {
    const int reps = RepsFor(analyse);
    Nanoseconds(analyse, reps);  // to warm up
    for (int round = 0; round < kRounds; ++round) {
      perByte.push_back(Nanoseconds(analyse, reps) / static_cast<double>(size));
    }
    state.SetIterationTime(Median(perByte) * static_cast<double>(size) * 1e-9);
  }
  auto& all = g_scans[{state.range(0), state.range(1)}][state.range(2)];
  all.insert(all.end(), perByte.begin(), perByte.end());
  state.SetLabel(std::string(kTextNames[text]) + " kind " + std::to_string(kind) + ", " +
                 std::to_string(size) + " bytes");
  state.counters["ns_per_byte"] = Median(perByte);
}

BENCHMARK(Call)
    ->Iterations(1)
    ->UseManualTime()
    ->ArgNames({"text", "kind"})
    ->Args({kRealistic, 1})
    ->Args({kRealistic, 2})
    ->Args({kRealistic, 4})
    ->Args({kAllParens, 1})
    ->Args({kNearMatches, 1})
    ->Args({kNearMatches, 2})
    ->Args({kNoParen, 1})
    ->Args({kLabelsAtStart, 1})
    ->Args({kLongNumber, 1});

void ScanArguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"text", "kind", "bytes"});
  const int sizes[] = {8000, 16000, 32000, 65000};
  const int64_t texts[][2] = {{kAllParens, 1}, {kNearMatches, 1},   {kNearMatches, 2},
                              {kNoParen, 1},   {kLabelsAtStart, 1}, {kLongNumber, 1}};
  for (const auto& t : texts) {
    for (int size : sizes) b->Args({t[0], t[1], size});
  }
}
BENCHMARK(Scan)->Iterations(1)->UseManualTime()->Apply(ScanArguments);

// The page's names of the texts, by (text, kind).
std::string RowName(int64_t text, int64_t kind) {
  const std::string k = ", kind " + std::to_string(kind);
  switch (text) {
    case kRealistic:
      return "realistic history" + k;
    case kAllParens:
      return "all \"(\"";
    case kNearMatches:
      return "\"Area Area Are\" runs" + k;
    case kNoParen:
      return "no \"(\" at all";
    case kLabelsAtStart:
      return "labels only at the start";
    default:
      return "one number that fills the text";
  }
}

std::string WithCommas(int64_t n) {
  std::string s = std::to_string(n);
  for (size_t i = s.size(); i > 3; i -= 3) s.insert(i - 3, ",");
  return s;
}

std::string Microseconds(double ns) {
  char s[32];
  const double us = ns / 1000;
  std::snprintf(s, sizeof s, us < 10 ? "%.2f us" : us < 100 ? "%.1f us" : "%.0f us", us);
  return s;
}

void PrintPageRows() {
  if (!g_calls.empty()) {
    size_t rounds = 0;
    for (const auto& call : g_calls) rounds = std::max(rounds, call.second.ratio.size());
    std::printf(
        "\n**The analysis** (medians of %zu rounds; the ratio's lowest and highest"
        " round in brackets)\n\n",
        rounds);
    std::printf("| Transcript | Analysis | Floor | Ratio |\n| --- | --- | --- | --- |\n");
    for (const auto& call : g_calls) {
      const Rounds& r = call.second;
      std::printf("| %s | %s | %s | %.2f (%.2f to %.2f) |\n",
                  RowName(call.first.first, call.first.second).c_str(),
                  Microseconds(Median(r.second)).c_str(),
                  Microseconds(Median(r.first)).c_str(), Median(r.ratio),
                  *std::min_element(r.ratio.begin(), r.ratio.end()),
                  *std::max_element(r.ratio.begin(), r.ratio.end()));
    }
  }
  if (!g_scans.empty()) {
    std::printf(
        "\n**Cost per byte** (the analysis alone, medians of %d rounds a"
        " repetition)\n\n| Text |",
        kRounds);
    const auto& sizes = g_scans.begin()->second;
    for (const auto& size : sizes)
      std::printf(" %s bytes |", WithCommas(size.first).c_str());
    std::printf("\n| --- |");
    for (size_t i = 0; i < sizes.size(); ++i) std::printf(" --- |");
    std::printf("\n");
    for (const auto& scan : g_scans) {
      std::printf("| %s |", RowName(scan.first.first, scan.first.second).c_str());
      for (const auto& size : scan.second) std::printf(" %.3f ns |", Median(size.second));
      std::printf("\n");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintPageRows();
  return 0;
}
