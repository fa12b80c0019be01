// ConvertNumberText under the caller's floating-point settings: x87 extended precision,
// unmasked overflow, invalid and zero-divide, another rounding mode. The answers must not
// change, nothing may trap, and the caller gets its settings and flags back as they were.
// Also: the conversion allocates nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/limits.h"
#include "query/convert_number_text.h"
#include "testing/caller_floating_point.h"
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

std::vector<NumberTextCase> AllCases() {
  std::vector<NumberTextCase> cases = GenerateNumberTexts(77, 4000);
  for (const RoundedTwice& r : kRoundedTwice) cases.push_back({r.text, r.value, true});
  for (const FloatingPointEdge& e : kFloatingPointEdges)
    cases.push_back({e.text, e.value, true});
  return cases;
}

#if defined(CALLER_SETTINGS_KNOWN)

TEST(ConvertNumberTextCallerFpTest, AnswersAndSettingsSurviveTheCallersSettings) {
  const std::vector<NumberTextCase> cases = AllCases();
  std::unique_ptr<char[]> buffer(new char[NUMBER_TEXT_CAPACITY]);
  for (const CallerSettings& settings : kCallerSettings) {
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
      const FloatingPointState before = CurrentFloatingPointState();
      const double got = ConvertNumberText(buffer.get());
      const FloatingPointState after = CurrentFloatingPointState();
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
  CallerFloatingPoint extended(kCallerSettings[0]);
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
