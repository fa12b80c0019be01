// ConvertNumberText under the caller's floating-point settings: x87 extended precision,
// unmasked overflow, invalid and zero-divide, another rounding mode. The answers must not
// change, nothing may trap, and the caller gets its settings and flags back as they were.
// Also: the conversion allocates nothing.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "query/convert_number_text.h"
#include "query/transcript.h"
#include "testing/number_text_generator.h"
#include "testing/test.h"

// Every operator new of this program is counted, and every malloc, calloc and realloc:
// natively through AddressSanitizer's hooks, which the C library's own calls pass too; in
// the Windows builds by the linker, which sends the calls of the program's own code and
// of the static run-time libraries linked into it here first (--wrap, query/CMakeLists).
namespace {
size_t g_allocations = 0;
size_t g_mallocs = 0;
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizers' public allocator interface (not every compiler ships its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, size_t),
    void (*freeHook)(const volatile void*));
#elif defined(_WIN32)
extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* p, size_t size);
void* __wrap_malloc(size_t size) {
  ++g_mallocs;
  return __real_malloc(size);
}
void* __wrap_calloc(size_t count, size_t size) {
  ++g_mallocs;
  return __real_calloc(count, size);
}
void* __wrap_realloc(void* p, size_t size) {
  ++g_mallocs;
  return __real_realloc(p, size);
}
}
#endif

void* operator new(size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

const double kInf = std::numeric_limits<double>::infinity();

// Inputs whose exact product (or quotient) w * 10^e, rounded first to the x87's 64 bits
// and then to a double, lands on the wrong neighbour (found by an exhaustive search over
// small w). A conversion that multiplies in extended precision gets them wrong.
struct RoundedTwice {
  const char* text;
  double value;  // the compiler's correctly rounded reading
  long double w;
  long double scale;
  bool divide;
};

const RoundedTwice kRoundedTwice[] = {
    {"10375e22", 10375e22, 10375, 1e22L, false},
    {"1.0375e26", 1.0375e26, 10375, 1e22L, false},
    {"14201e22", 14201e22, 14201, 1e22L, false},
    {"43683e21", 43683e21, 43683, 1e21L, false},
    {"4368.3E22", 4368.3e22, 43683, 1e21L, false},
    {"103750d21", 103750e21, 103750, 1e21L, false},
    {"291e-13", 291e-13, 291, 1e13L, true},
    {"0.00000491", 491e-8, 491, 1e8L, true},
    {"2273e-20", 2273e-20, 2273, 1e20L, true},
};

// Results that overflow or underflow: where unmasked exceptions would trap.
struct Edge {
  const char* text;
  double value;
};
const Edge kEdges[] = {
    {"1e999", kInf},
    {"-1e999", -kInf},
    {"1.7976931348623159e308", kInf},
    {"1e-999", 0.0},
    {"-1e-400", -0.0},
    {"4.9e-324", std::numeric_limits<double>::denorm_min()},
    {"0e99999", 0.0},
    {"", 0.0},
    {"nan", 0.0},
    {"-inf", 0.0},
};

std::vector<NumberTextCase> AllCases() {
  std::vector<NumberTextCase> cases = GenerateNumberTexts(77, 4000);
  for (const RoundedTwice& r : kRoundedTwice) cases.push_back({r.text, r.value, true});
  for (const Edge& e : kEdges) cases.push_back({e.text, e.value, true});
  return cases;
}

// What the caller sees of the floating-point unit: modes and masks, and the flags.
struct FloatingPointState {
  uint32_t control;
  uint32_t flags;
  bool operator==(const FloatingPointState& o) const {
    return control == o.control && flags == o.flags;
  }
};

#if defined(__i386__) || (defined(__x86_64__) && defined(_WIN32))
#define CALLER_SETTINGS_KNOWN 1

// 32-bit x86, and x86-64 Windows (massprop64.dll): a caller may set the x87 and MXCSR
// as it likes. x87 control word: exception masks in bits 0-5 (invalid 0, zero-divide 2,
// overflow 3), precision control in bits 8-9 (3: 64 bits, 2: 53 bits), rounding in bits
// 10-11. MXCSR: flags in bits 0-5, masks in bits 7-12, rounding in bits 13-14.
struct CallerSettings {
  const char* name;
  uint16_t controlWord;
  uint32_t mxcsr;
};

const CallerSettings kSettings[] = {
    {"x87 precision 64 bits", 0x037F, 0x1F80},
    {"x87 precision 53 bits", 0x027F, 0x1F80},
    {"overflow, invalid and zero-divide unmasked", 0x0372, 0x1900},
    {"all of that, precision 64 bits, x87 rounding upwards", 0x0B72, 0x1900},
    {"SSE rounding upwards", 0x037F, 0x5F80},
    {"SSE rounding towards zero, overflow, invalid and zero-divide unmasked", 0x037F,
     0x7900},
};

uint16_t ControlWord() {
  uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
uint16_t StatusWord() {
  uint16_t sw;
  __asm__ volatile("fnstsw %0" : "=m"(sw));
  return sw;
}
uint32_t Mxcsr() {
  uint32_t m;
  __asm__ volatile("stmxcsr %0" : "=m"(m));
  return m;
}
void SetControlWord(uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }
void SetMxcsr(uint32_t m) { __asm__ volatile("ldmxcsr %0" : : "m"(m)); }
void ClearX87Flags() { __asm__ volatile("fnclex"); }

FloatingPointState CurrentState() {
  const uint32_t mxcsr = Mxcsr();
  // Status word: flags, stack fault, error summary and the stack top (bits 11-13). Not
  // the denormal-operand flag (bit 1): a subnormal result is returned in st(0), and the
  // load that puts it there raises that flag after the callee is done; C's <fenv.h>
  // knows no such exception.
  return {ControlWord() | (mxcsr & ~0x3Fu) << 16, (StatusWord() & 0x38FDu) | (mxcsr & 0x3Fu)
                                                                                 << 16};
}

class CallerFloatingPoint {
 public:
  explicit CallerFloatingPoint(const CallerSettings& s)
      : savedControlWord_(ControlWord()), savedMxcsr_(Mxcsr()) {
    ClearX87Flags();
    SetControlWord(s.controlWord);
    SetMxcsr(s.mxcsr | 0x20u);  // an inexact flag the caller has already raised
    volatile double one = 1.0;
    volatile double third = one / 3.0;  // and the same on the x87
    (void)third;
  }
  ~CallerFloatingPoint() {
    ClearX87Flags();
    SetControlWord(savedControlWord_);
    SetMxcsr(savedMxcsr_ & ~0x3Fu);
  }

 private:
  uint16_t savedControlWord_;
  uint32_t savedMxcsr_;
};

#elif defined(__GLIBC__)
#define CALLER_SETTINGS_KNOWN 1

struct CallerSettings {
  const char* name;
  int traps;
  int rounding;
};

const CallerSettings kSettings[] = {
    {"overflow, invalid and zero-divide unmasked", FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO,
     FE_TONEAREST},
    {"the same, rounding upwards", FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO, FE_UPWARD},
    {"every exception unmasked but inexact, rounding downwards",
     FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO | FE_UNDERFLOW, FE_DOWNWARD},
};

FloatingPointState CurrentState() {
  return {static_cast<uint32_t>(fegetexcept() | fegetround()),
          static_cast<uint32_t>(std::fetestexcept(FE_ALL_EXCEPT))};
}

class CallerFloatingPoint {
 public:
  explicit CallerFloatingPoint(const CallerSettings& s) {
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(s.traps);
    std::fesetround(s.rounding);
    std::feraiseexcept(FE_INEXACT);  // a flag the caller has already raised
  }
  ~CallerFloatingPoint() {
    fedisableexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
  }
};

#endif

#if defined(CALLER_SETTINGS_KNOWN)

TEST(ConvertNumberTextCallerFpTest, AnswersAndSettingsSurviveTheCallersSettings) {
  const std::vector<NumberTextCase> cases = AllCases();
  std::unique_ptr<char[]> buffer(new char[NUMBER_TEXT_CAPACITY]);
  for (const CallerSettings& settings : kSettings) {
    SCOPED_TRACE(settings.name);
    // Gathered under the caller's settings, reported after them: the test's own floating
    // point must not run with exceptions unmasked.
    struct Disturbed {
      size_t index;
      FloatingPointState before, after;
    };
    std::vector<size_t> wrong;
    std::vector<Disturbed> disturbed;
    for (size_t i = 0; i < cases.size(); ++i) {
      std::memset(buffer.get(), 0, NUMBER_TEXT_CAPACITY);
      std::memcpy(buffer.get(), cases[i].text.data(), cases[i].text.size());
      // Set afresh for every call, so that one disturbance cannot hide the next.
      CallerFloatingPoint caller(settings);
      const FloatingPointState before = CurrentState();
      const double got = ConvertNumberText(buffer.get());
      const FloatingPointState after = CurrentState();
      if (Bits(got) != Bits(cases[i].expected)) wrong.push_back(i);
      if (!(after == before)) disturbed.push_back({i, before, after});
    }
    EXPECT_EQ(wrong.size(), 0u);
    for (size_t k = 0; k < wrong.size() && k < 10; ++k) {
      ADD_FAILURE() << "wrong answer for \"" << Escaped(cases[wrong[k]].text) << '"';
    }
    EXPECT_EQ(disturbed.size(), 0u);
    for (size_t k = 0; k < disturbed.size() && k < 10; ++k) {
      const Disturbed& d = disturbed[k];
      ADD_FAILURE() << "settings or flags changed by \"" << Escaped(cases[d.index].text)
                    << "\": " << std::hex << "control " << d.before.control << " -> "
                    << d.after.control << ", flags " << d.before.flags << " -> "
                    << d.after.flags;
    }
  }
}

#endif

#if defined(__i386__) || defined(__x86_64__)
// The table above is worth its place: multiplying (or dividing) in 64-bit precision and
// then storing the double gives the wrong neighbour for every one of its inputs. (Here
// long double is the x87's 64-bit format.)
TEST(ConvertNumberTextCallerFpTest, TableInputsRoundWronglyInExtendedPrecision) {
#if defined(__i386__)
  CallerFloatingPoint extended(kSettings[0]);
#endif
  for (const RoundedTwice& r : kRoundedTwice) {
    volatile long double exact = r.divide ? r.w / r.scale : r.w * r.scale;
    const volatile double naive = static_cast<double>(exact);
    EXPECT_NE(Bits(naive), Bits(r.value)) << r.text;
  }
}
#endif

TEST(ConvertNumberTextCallerFpTest, AllocatesNothing) {
  const std::vector<NumberTextCase> cases = AllCases();
  std::unique_ptr<char[]> buffer(new char[NUMBER_TEXT_CAPACITY]);
#if defined(__SANITIZE_ADDRESS__)
  static bool installed = false;
  if (!installed) {
    __sanitizer_install_malloc_and_free_hooks(
        [](const volatile void*, size_t) { ++g_mallocs; }, [](const volatile void*) {});
    installed = true;
  }
#endif
  // The counters count: one allocation of each kind is seen.
  const size_t newsBefore = g_allocations;
  const size_t mallocsBefore = g_mallocs;
  std::unique_ptr<int> one(new int(1));
  void* volatile block = std::malloc(16);
  std::free(block);
  EXPECT_EQ(g_allocations - newsBefore, 1u);
  EXPECT_GE(g_mallocs - mallocsBefore, 1u);

  const size_t news = g_allocations;
  const size_t mallocs = g_mallocs;
  for (const NumberTextCase& c : cases) {
    std::memset(buffer.get(), 0, NUMBER_TEXT_CAPACITY);
    std::memcpy(buffer.get(), c.text.data(), c.text.size());
    ConvertNumberText(buffer.get());
  }
  EXPECT_EQ(g_allocations - news, 0u);
  EXPECT_EQ(g_mallocs - mallocs, 0u);
}

}  // namespace
