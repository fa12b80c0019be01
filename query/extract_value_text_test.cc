#include "query/extract_value_text.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/limits.h"
#include "query/convert_number_text.h"
#include "query/kinds.h"

namespace {

// Runs the analysis as a call does: a zero-filled transcript buffer of full capacity
// holding |text|, the given length, a zero-filled number-text buffer.
struct Analysis {
  std::string numberText;
  double result;
};

Analysis Analyse(const std::string& text, int32_t length, uint32_t kind) {
  std::vector<char> transcript(TRANSCRIPT_CAPACITY, '\0');
  std::memcpy(transcript.data(), text.data(), text.size());
  char numberText[NUMBER_TEXT_CAPACITY] = {};
  ExtractValueText(transcript.data(), length, kind, numberText);
  EXPECT_EQ(numberText[NUMBER_TEXT_CAPACITY - 1], '\0');
  return {std::string(numberText), ConvertNumberText(numberText)};
}

Analysis Analyse(const std::string& text, uint32_t kind) {
  return Analyse(text, static_cast<int32_t>(text.size()), kind);
}

struct Case {
  uint32_t kind;
  std::string transcript;
  std::string numberText;
  double result;
};

const Case kCases[] = {
    {1, "Area = 12.5 (", "12.5 ", 12.5},
    {1, "Area = 1.0 Area = 2.0 (", "2.0 ", 2.0},
    {1, "Area = 12.5 next (1)", "12.5 next ", 12.5},
    {1, "Area = 12.5 (a) (b", "12.5 (a) ", 12.5},
    {1, "Area =12.5 (", "2.5 ",
     2.5},  // the byte after the label is skipped, whatever it is
    {1, "Area = (2.5)", "", 0.0},
    {1, "Area = 1,5 (", "1,5 ", 1.0},
    {1, "Area = 5-3 (", "5-3 ", 5.0},
    {1, "Area = +.5 (", "+.5 ", 0.5},
    {1, "Area = 1.5e (", "1.5e ", 1.5},
    {1, "Area = inf (", "inf ", 0.0},
    {1, "Area = 0x10 (", "0x10 ", 0.0},
    {1, "Area = 1e-400 (", "1e-400 ", 0.0},
    {1, "Area = 4 Area Centroid = 1,2 (", "4 Area Centroid = 1,2 ", 4.0},
    {2, "Area = 4 Area Centroid = 1,2 (", "1,2 ", 1.0},
    {2, "Area Centroid = 3.25,-1.5 (", "3.25,-1.5 ", 3.25},
    {4, "Volume = 1.5E+02 (", "1.5E+02 ", 150.0},
    {4, "Volume = 2.5D2 (", "2.5D2 ", 250.0},
    {4, "Volume = -7.5 (", "-7.5 ", -7.5},
    {4, "Volume = 1e999 (", "1e999 ", HUGE_VAL},
    {3, "", "3", 3.0},
    {3, "Area = 12.5 (", "3", 3.0},
    {5, "", "5", 5.0},
    {6, "Volume = 2 (", "6", 6.0},
    {0, "Area = 12.5 (", "", 0.0},
    {FIRST_UNKNOWN_KIND, "Area = 12.5 (", "", 0.0},
    {4294967295u, "Area = 12.5 (", "", 0.0},
    // A label that is not there gives no number, whatever stands near the start.
    {1, "Perimeter = 10 (", "", 0.0},
    {1, "Length 25 (", "", 0.0},
    {2, "Area = 4 (", "", 0.0},
    {4, "", "", 0.0},
    // A last "(" that stands before the number, or none at all: the text runs to the end.
    {4, "x (y) Volume = 42", "42", 42.0},
    {1, "Area = 12.5", "12.5", 12.5},
    {2, "(Area Centroid = 1.5,2.5", "1.5,2.5", 1.5},
    // A label at the very end has no number after it.
    {1, "x ( Area =", "", 0.0},
    {1, "x ( Area = ", "", 0.0},
};

TEST(ExtractValueTextTest, Table) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " \"" << c.transcript << '"');
    const Analysis a = Analyse(c.transcript, c.kind);
    EXPECT_EQ(a.numberText, c.numberText);
    EXPECT_EQ(a.result, c.result);
  }
}

TEST(ExtractValueTextTest, NegativeZeroKeepsItsSign) {
  const Analysis a = Analyse("Area = -0.0 (", 1);
  EXPECT_EQ(a.result, 0.0);
  EXPECT_TRUE(std::signbit(a.result));
}

TEST(ExtractValueTextTest, ReadsOnlyTheGivenLength) {
  // The "(" at position 12 lies outside a length of 12.
  EXPECT_EQ(Analyse("Area = 12.5 (", 12, 1).numberText, "12.5 ");
  // Zero bytes inside the length are ordinary bytes; the number still ends before them.
  const Analysis padded = Analyse("Area = 12.5 (", 20, 1);
  EXPECT_EQ(padded.numberText, "12.5 ");
  EXPECT_EQ(padded.result, 12.5);
  // Text past the length is never seen, however tempting.
  EXPECT_EQ(Analyse("Area = 12.5 (Area = 99 (", 13, 1).result, 12.5);
  EXPECT_EQ(Analyse("Area = 12.5 (", -5, 1).numberText, "");
  EXPECT_EQ(Analyse("Area = 12.5 (", 0, 3).result, 3.0);
}

TEST(ExtractValueTextTest, LongTextsKeepTheirFirst79Bytes) {
  const std::string digits(79, '7');
  // Exactly 79 bytes between the label and the last "(": converted whole.
  Analysis a = Analyse("Area = " + digits + "(", 1);
  EXPECT_EQ(a.numberText, digits);
  EXPECT_EQ(
      a.result,
      7777777777777777777777777777777777777777777777777777777777777777777777777777777.0);
  // Far more: the first 79 bytes are kept, the number at their start survives.
  a = Analyse("Volume = 42 " + std::string(5000, 'x') + " (", 4);
  EXPECT_EQ(a.numberText, "42 " + std::string(76, 'x'));
  EXPECT_EQ(a.result, 42.0);
  // No "(" at all and a long tail.
  a = Analyse("Area Centroid = 1.25," + std::string(500, '3'), 2);
  EXPECT_EQ(a.numberText.size(), 79u);
  EXPECT_EQ(a.result, 1.25);
}

// When more than 79 bytes follow the label, the number at their start must end within
// the 79 kept: one that runs on past them would answer a wrong value, so it answers none.
TEST(ExtractValueTextTest, NumberThatTheCutSplitsIsNoAnswer) {
  const std::string d78(78, '7');
  const std::string d79(79, '7');
  const std::string tail = " more text " + std::string(40, 'x') + " (";
  const double sevens79 =
      7777777777777777777777777777777777777777777777777777777777777777777777777777777.0;
  struct Case {
    const char* what;
    uint32_t kind;
    std::string afterLabel;  // what follows the label and its one skipped byte
    bool answers;            // with the first 79 bytes, else with nothing
    double result;
  };
  const Case cases[] = {
      {"number ends at byte 79", 1, d79 + tail, true, sevens79},
      {"number ends at byte 79, a letter without digits there", 1, d79 + "ex" + tail, true,
       sevens79},
      {"exponent ends at byte 79", 4, std::string(73, ' ') + "1.5e+7" + tail, true, 1.5e7},
      {"number ends one byte past", 1, d79 + "7" + tail, false, 0.0},
      {"100 digits", 1, "1" + std::string(99, '2') + tail, false, 0.0},
      {"100 digits and no parenthesis after them", 2, "1" + std::string(99, '2'), false,
       0.0},
      {"point at byte 79", 1, d79 + ".5" + tail, false, 0.0},
      {"white space runs up to the number's last digit", 1,
       std::string(74, ' ') + "123456" + tail, false, 0.0},
      {"white space runs past the cut", 4, std::string(90, ' ') + "5" + tail, false, 0.0},
      {"exponent letter at byte 79", 1, d79 + "e5" + tail, false, 0.0},
      {"exponent letter at byte 79, its sign past it", 1, d79 + "D-5" + tail, false, 0.0},
      {"exponent letter at byte 78, its digits past the cut", 4, d78 + "e12" + tail, false,
       0.0},
      {"exponent sign at byte 79", 1, d78 + "E+3" + tail, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Analysis a = Analyse(LabelOfKind(c.kind) + (" " + c.afterLabel), c.kind);
    EXPECT_EQ(a.numberText, c.answers ? c.afterLabel.substr(0, 79) : "");
    EXPECT_EQ(a.result, c.result);
  }
}

// What the extraction reports having found, which the trace and the last error take
// instead of searching again: where the last "(" and the label stand, the byte skipped
// after the label, how far the number reaches, and why the text is what it is.
TEST(ExtractValueTextTest, SaysWhatItFound) {
  struct Case {
    const char* what;
    uint32_t kind;
    std::string transcript;
    ValueText why;
    int32_t lastParen;
    int32_t label;
    int skipped;
    int32_t numberEnd;
  };
  const std::string cut =
      "Volume = " + std::string(74, ' ') + "1.5 " + std::string(40, 'x');
  const Case cases[] = {
      {"a number", 1, "x ( Area = 12.5 (", ValueText::kAfterLabel, 16, 4, ' ', 4},
      {"a digit skipped", 1, "Area =12.5 (", ValueText::kAfterLabel, 11, 0, '1', 3},
      {"white space and a sign", 4, "Volume = \t -2e3x (", ValueText::kAfterLabel, 17, 0,
       ' ', 6},
      {"no number after the label", 1, "Area = inf (", ValueText::kAfterLabel, 11, 0, ' ',
       0},
      {"a ( right after the label", 1, "Area = (2.5)", ValueText::kAfterLabel, 7, 0, ' ',
       0},
      {"the label ends the text", 1, "x ( Area =", ValueText::kNothingAfterLabel, 2, 4, -1,
       0},
      {"the skipped byte ends the text", 2, "Area Centroid =,",
       ValueText::kNothingAfterLabel, -1, 0, ',', 0},
      {"no label", 1, "Perimeter = 10 (", ValueText::kNoLabel, 15, -1, -1, 0},
      {"another kind's label", 4, "Area = 4 (", ValueText::kNoLabel, 9, -1, -1, 0},
      {"a fixed kind", 3, "Area = 1 (", ValueText::kFixed, 9, -1, -1, 1},
      {"kind 0", 0, "Area = 1 (", ValueText::kNoKind, 9, -1, -1, 0},
      {"the first unknown kind", FIRST_UNKNOWN_KIND, "", ValueText::kNoKind, -1, -1, -1, 0},
      {"a number past the cut", 1, "Area = 1" + std::string(99, '2') + " (",
       ValueText::kTooLong, 108, 0, ' ', 0},
      {"a long text whose number ends within the cut", 4, cut + "(", ValueText::kAfterLabel,
       static_cast<int32_t>(cut.size()), 0, ' ', 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char numberText[NUMBER_TEXT_CAPACITY] = {};
    const ValueTextFound found = ExtractValueText(
        c.transcript.data(), static_cast<int32_t>(c.transcript.size()), c.kind, numberText);
    EXPECT_EQ(found.why, c.why);
    EXPECT_EQ(found.lastParen, c.lastParen);
    EXPECT_EQ(found.label, c.label);
    EXPECT_EQ(found.skipped, c.skipped);
    EXPECT_EQ(found.numberEnd, c.numberEnd);
  }
}

// |n| bytes that nothing may be read around: natively an exactly sized allocation, which
// AddressSanitizer fences on both sides; in the Windows builds the bytes sit against a
// page that no access may touch, after them or before them, so that a read past either
// end ends the program.
class Fenced {
 public:
  Fenced(size_t n, bool fenceAfter) {
#if defined(_WIN32)
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    page_ = system.dwPageSize;
    base_ = static_cast<char*>(
        VirtualAlloc(nullptr, 3 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD was;
    if (base_ == nullptr || !VirtualProtect(base_, page_, PAGE_NOACCESS, &was) ||
        !VirtualProtect(base_ + 2 * page_, page_, PAGE_NOACCESS, &was)) {
      ADD_FAILURE() << "no fenced page: error " << GetLastError();
      return;
    }
    bytes_ = fenceAfter ? base_ + 2 * page_ - n : base_ + page_;
#else
    static_cast<void>(fenceAfter);
    owned_.reset(new char[n == 0 ? 1 : n]);
    bytes_ = owned_.get();
#endif
  }
  ~Fenced() {
#if defined(_WIN32)
    if (base_ != nullptr) VirtualFree(base_, 0, MEM_RELEASE);
#endif
  }
  Fenced(const Fenced&) = delete;
  Fenced& operator=(const Fenced&) = delete;
  char* bytes() const { return bytes_; }

 private:
  char* bytes_ = nullptr;
#if defined(_WIN32)
  char* base_ = nullptr;
  size_t page_ = 0;
#else
  std::unique_ptr<char[]> owned_;
#endif
};

// The transcript fenced at either end, for every length up to a few dozen bytes and
// every kind: no byte outside it is read, whatever its labels and its "(" leave.
TEST(ExtractValueTextTest, NothingOutsideTheTranscriptIsRead) {
  const std::string history = "Area = 1 (x) Volume = 2.5 Area Centroid = 3,4 (";
  for (const bool fenceAfter : {true, false}) {
    for (size_t n = 0; n <= history.size(); ++n) {
      const Fenced exact(n, fenceAfter);
      ASSERT_NE(exact.bytes(), nullptr);
      std::memcpy(exact.bytes(), history.data(), n);
      for (uint32_t kind = 0; kind <= FIRST_UNKNOWN_KIND; ++kind) {
        char numberText[NUMBER_TEXT_CAPACITY] = {};
        ExtractValueText(exact.bytes(), static_cast<int32_t>(n), kind, numberText);
        EXPECT_EQ(numberText[NUMBER_TEXT_CAPACITY - 1], '\0');
      }
    }
  }
}

}  // namespace
