// The analysis of one call, on a realistic command history and on adversarial texts.
//
// Call/...: a full 65,000-byte transcript, timed as a call does it: zero-fill of both
// buffers, ExtractValueText, ConvertNumberText. In the same run it times a floor over the
// same bytes (zero-fill, one memrchr for "(", one memmem for the label) and reports
// x_floor = analysis / floor.
// Scan/...: the analysis alone on adversarial texts of 8k to 65k bytes; ns_per_byte stays
// flat when the cost is linear in the length.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "query/convert_number_text.h"
#include "query/extract_value_text.h"
#include "query/transcript.h"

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

/// Best average over a few batches of |reps| runs of |f|, in nanoseconds.
template <typename F>
double BestNanoseconds(F f, int reps) {
  double best = 1e300;
  for (int batch = 0; batch < 7; ++batch) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) f();
    const std::chrono::duration<double, std::nano> d =
        std::chrono::steady_clock::now() - start;
    best = std::min(best, d.count() / reps);
  }
  return best;
}

void Call(benchmark::State& state) {
  const auto text = static_cast<TextKind>(state.range(0));
  const auto kind = static_cast<uint32_t>(state.range(1));
  const std::string transcript = MakeText(text, TRANSCRIPT_CAPACITY);
  Buffers b;
  for (auto _ : state) benchmark::DoNotOptimize(Analyse(b, transcript, kind, true));

  // Analysis and floor, measured alike and side by side.
  const int reps = 200;
  const double analysis = BestNanoseconds(
      [&] { benchmark::DoNotOptimize(Analyse(b, transcript, kind, true)); }, reps);
  const double floor = BestNanoseconds([&] { Floor(b, transcript, Label(kind)); }, reps);
  state.SetLabel(std::string(kTextNames[text]) + " kind " + std::to_string(kind));
  state.counters["analysis_ns"] = analysis;
  state.counters["floor_ns"] = floor;
  state.counters["x_floor"] = analysis / floor;
  state.counters["ns_per_byte"] = analysis / TRANSCRIPT_CAPACITY;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * TRANSCRIPT_CAPACITY);
}

void Scan(benchmark::State& state) {
  const auto text = static_cast<TextKind>(state.range(0));
  const auto kind = static_cast<uint32_t>(state.range(1));
  const auto size = static_cast<size_t>(state.range(2));
  const std::string transcript = MakeText(text, size);
  Buffers b;
  for (auto _ : state) benchmark::DoNotOptimize(Analyse(b, transcript, kind, false));
  const double analysis = BestNanoseconds(
      [&] { benchmark::DoNotOptimize(Analyse(b, transcript, kind, false)); }, 200);
  state.SetLabel(std::string(kTextNames[text]) + " kind " + std::to_string(kind) + ", " +
                 std::to_string(size) + " bytes");
  state.counters["ns_per_byte"] = analysis / static_cast<double>(size);
}

BENCHMARK(Call)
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
BENCHMARK(Scan)->Apply(ScanArguments);

}  // namespace

BENCHMARK_MAIN();
