#include "query/find_substring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

struct FindCase {
  std::string text;
  const char* pattern;
  int32_t length;
  int32_t start;
  int32_t first;  // FindSubstring from start
  int32_t last;   // FindLastSubstring over length
};

const FindCase kCases[] = {
    {"abcabc", "abc", 6, 0, 0, 3},
    {"abcabc", "abc", 6, 1, 3, 3},
    {"abcabc", "abc", 6, 4, -1, 3},
    {"abcabc", "abc", 5, 1, -1, 0},  // the second match would end at 6
    {"aab", "ab", 3, 0, 1, 1},       // next candidate starts one past the last one
    {"aaaa", "aa", 4, 0, 0, 2},      // overlapping matches count
    {"Area Area =", "Area =", 11, 0, 5, 5},
    {"Area Are", "Area =", 8, 0, -1, -1},
    {"Area = 1", "Area =", 8, 0, 0, 0},  // only at 0, told apart from none
    {"(Area Are", "(", 9, 0, 0, 0},
    {"Area Area =", "Area =", 10, 0, -1, -1},    // the one match ends at 11
    {std::string("a\0b(", 4), "(", 4, 0, 3, 3},  // a zero byte is an ordinary byte
    {std::string("(\0(", 3), "(", 1, 0, 0, 0},   // found only at 0
    {"x(", "(", 2, 2, -1, 1},                    // start at the length
    {"x(", "(", 2, 5, -1, 1},
    {"", "(", 0, 0, -1, -1},
    {"ab", "abc", 2, 0, -1, -1},  // pattern longer than the text
    {"abc", "abc", 0, 0, -1, -1},
    {"abc", "abc", -4, 0, -1, -1},  // a negative length examines nothing
};

TEST(FindSubstringTest, Table) {
  for (const FindCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" / \"" << c.pattern
                                    << "\" length " << c.length << " start " << c.start);
    EXPECT_EQ(FindSubstring(c.text.data(), c.pattern, c.length, c.start), c.first);
    EXPECT_EQ(FindLastSubstring(c.text.data(), c.pattern, c.length), c.last);
  }
}

// The text ends exactly where its allocation ends, and the byte past the length would
// complete a match: a read at or past the length either fails under ASan or shows up as
// a wrong answer.
class BoundTest : public testing::Test {
 protected:
  const char* Place(const std::string& text, char guard) {
    storage_.reset(new char[text.size() + 1]);
    std::memcpy(storage_.get(), text.data(), text.size());
    storage_[text.size()] = guard;
    return storage_.get();
  }
  const char* PlaceAtEnd(const std::string& text) {
    storage_.reset(new char[text.size()]);
    std::memcpy(storage_.get(), text.data(), text.size());
    return storage_.get();
  }
  std::unique_ptr<char[]> storage_;
};

TEST_F(BoundTest, GuardByteWouldCompleteAMatch) {
  const char* text = Place("Volume = 1 Area", ' ');
  EXPECT_EQ(FindSubstring(text, "Area ", 15, 0), -1);
  EXPECT_EQ(FindLastSubstring(text, "Area ", 15), -1);
  text = Place("12.5 ", '(');
  EXPECT_EQ(FindSubstring(text, "(", 5, 0), -1);
  EXPECT_EQ(FindLastSubstring(text, "(", 5), -1);
}

TEST_F(BoundTest, TextAtTheEndOfItsAllocation) {
  for (int32_t n = 1; n <= 40; ++n) {
    std::string s(static_cast<size_t>(n), 'A');
    s.back() = '(';
    const char* text = PlaceAtEnd(s);
    EXPECT_EQ(FindLastSubstring(text, "(", n), n - 1);
    EXPECT_EQ(FindSubstring(text, "(", n, 0), n - 1);
    EXPECT_EQ(FindLastSubstring(text, "A(", n), n >= 2 ? n - 2 : -1);
    EXPECT_EQ(FindLastSubstring(text, "Area =", n), -1);
  }
}

// The backward search takes the text in steps of many bytes: a match at each place of
// a step, and at the text's start and end, is found where it is.
TEST_F(BoundTest, MatchAtEveryPlaceOfALongerText) {
  for (int32_t n = 6; n <= 100; ++n) {
    for (int32_t at = 0; at + 6 <= n; ++at) {
      std::string s(static_cast<size_t>(n), 'A');
      s.replace(static_cast<size_t>(at), 6, "Area =");
      const char* text = PlaceAtEnd(s);
      EXPECT_EQ(FindLastSubstring(text, "Area =", n), at) << n << " " << at;
      EXPECT_EQ(FindLastSubstring(text, "=", n), at + 5) << n << " " << at;
      EXPECT_EQ(FindLastSubstring(text, "(", n), -1) << n << " " << at;
    }
  }
}

TEST(FindSubstringTest, LongRunsOfNearMatches) {
  std::string s;
  while (s.size() < 5000) s += "Area Area Are";
  const std::string tail = "Area = 9 (";
  const std::string text = s + tail;
  const auto length = static_cast<int32_t>(text.size());
  const auto label = static_cast<int32_t>(s.size());
  EXPECT_EQ(FindSubstring(text.data(), "Area =", length, 0), label);
  EXPECT_EQ(FindLastSubstring(text.data(), "Area =", length), label);
  EXPECT_EQ(FindLastSubstring(text.data(), "(", length), length - 1);
  EXPECT_EQ(FindLastSubstring(s.data(), "Area =", static_cast<int32_t>(s.size())), -1);
  EXPECT_EQ(FindLastSubstring(s.data(), "(", static_cast<int32_t>(s.size())), -1);
}

}  // namespace
