// ConvertNumberText against the big-integer reference on generated number texts, bit for
// bit, under every rounding mode; natively also against the C library's strtod.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/limits.h"
#include "query/convert_number_text.h"
#include "testing/number_text_generator.h"
#include "testing/test.h"

namespace {

constexpr uint32_t kSeed = 20261218;
constexpr size_t kCount = 20000;

const std::vector<NumberTextCase>& Cases() {
  static const std::vector<NumberTextCase> cases = GenerateNumberTexts(kSeed, kCount);
  return cases;
}

// The text at the start of a zero-filled 80-byte buffer that ends where its allocation
// ends, as the call hands it over.
class NumberTextBuffer {
 public:
  NumberTextBuffer() : buffer_(new char[NUMBER_TEXT_CAPACITY]) {}
  const char* Hold(const std::string& text) {
    std::memset(buffer_.get(), 0, NUMBER_TEXT_CAPACITY);
    std::memcpy(buffer_.get(), text.data(), text.size());
    return buffer_.get();
  }

 private:
  std::unique_ptr<char[]> buffer_;
};

// Collects mismatches and reports the first few of them in full.
class Mismatches {
 public:
  void Check(const NumberTextCase& c, double got) {
    if (Bits(got) == Bits(c.expected)) return;
    if (++count_ <= 20) {
      ADD_FAILURE() << '"' << Escaped(c.text) << "\": got " << got << " (bits " << std::hex
                    << Bits(got) << "), expected " << c.expected << " (bits "
                    << Bits(c.expected) << ")";
    }
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

TEST(ConvertNumberTextReferenceTest, MatchesTheReferenceBitForBit) {
  NumberTextBuffer buffer;
  Mismatches mismatches;
  for (const NumberTextCase& c : Cases())
    mismatches.Check(c, ConvertNumberText(buffer.Hold(c.text)));
  EXPECT_EQ(mismatches.count(), 0);
}

TEST(ConvertNumberTextReferenceTest, SameAnswersUnderEveryRoundingMode) {
  const int modes[] = {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  NumberTextBuffer buffer;
  for (int mode : modes) {
    SCOPED_TRACE(testing::Message() << "rounding mode " << mode);
    ASSERT_EQ(std::fesetround(mode), 0);
    Mismatches mismatches;
    int modeChanged = 0;
    for (const NumberTextCase& c : Cases()) {
      mismatches.Check(c, ConvertNumberText(buffer.Hold(c.text)));
      if (std::fegetround() != mode) ++modeChanged;
    }
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(mismatches.count(), 0);
    EXPECT_EQ(modeChanged, 0);
  }
}

#if !defined(_WIN32)
// glibc's strtod, in the C locale this program runs in, is correctly rounded: a second
// opinion wherever both read the same syntax.
TEST(ConvertNumberTextReferenceTest, AgreesWithTheCLibrary) {
  Mismatches mismatches;
  size_t compared = 0;
  for (const NumberTextCase& c : Cases()) {
    if (!c.cLibraryAgrees) continue;
    char text[NUMBER_TEXT_CAPACITY + 1] = {};  // strtod needs a terminator past 80 bytes
    std::memcpy(text, c.text.data(), c.text.size());
    mismatches.Check(c, std::strtod(text, nullptr));
    ++compared;
  }
  EXPECT_EQ(mismatches.count(), 0);
  EXPECT_GT(compared, kCount / 2);
}
#endif

// The generated set reaches the places that matter, so that a change to the generator
// cannot quietly make the comparison above easy.
TEST(ConvertNumberTextReferenceTest, CasesCoverTheHardPlaces) {
  size_t infinite = 0, subnormal = 0, negativeZero = 0, long79 = 0, zeroInside = 0,
         notSpace = 0, dExponent = 0;
  for (const NumberTextCase& c : Cases()) {
    const double a = c.expected < 0 ? -c.expected : c.expected;
    if (a == std::numeric_limits<double>::infinity()) ++infinite;
    if (a != 0 && a < std::numeric_limits<double>::min()) ++subnormal;
    if (Bits(c.expected) == Bits(-0.0)) ++negativeZero;
    if (c.text.size() >= 79) ++long79;
    if (c.text.find('\0') != std::string::npos) ++zeroInside;
    if (c.text.find('\xA0') != std::string::npos) ++notSpace;
    if (c.text.find_first_of("dD") != std::string::npos) ++dExponent;
  }
  EXPECT_GT(infinite, kCount / 50);
  EXPECT_GT(subnormal, kCount / 20);
  EXPECT_GT(negativeZero, kCount / 100);
  EXPECT_GT(long79, kCount / 50);
  EXPECT_GT(zeroInside, kCount / 50);
  EXPECT_GT(notSpace, kCount / 50);
  EXPECT_GT(dExponent, kCount / 20);
}

}  // namespace
