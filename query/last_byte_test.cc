#include "query/last_byte.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using LastByteFunction = int32_t (*)(const unsigned char*, int32_t, unsigned char);

struct Way {
  const char* name;
  LastByteFunction find;
  int32_t step;
};

// Every step of the search, whichever the build's LastByte takes: the 8-byte step is the
// 32-bit DLL's, the SSE2 one the 64-bit DLL's and the native build's.
std::vector<Way> Ways() {
  std::vector<Way> ways = {{"8-byte steps", LastByteByWords, 8}};
#if defined(__SSE2__)
  ways.push_back({"SSE2, 32-byte steps", LastByteSse2, 32});
#endif
  return ways;
}

// |n| bytes of |fill| at the very end of their allocation, so that a read past the
// length fails under ASan; |c| at each of |at|.
class Text {
 public:
  Text(int32_t n, unsigned char fill, unsigned char c, const std::vector<int32_t>& at)
      : bytes_(new unsigned char[static_cast<size_t>(n)]) {
    std::memset(bytes_.get(), fill, static_cast<size_t>(n));
    for (const int32_t i : at) bytes_[static_cast<size_t>(i)] = c;
  }
  const unsigned char* data() const { return bytes_.get(); }

 private:
  std::unique_ptr<unsigned char[]> bytes_;
};

// Two candidates anywhere, in one window of a step or in two, the later one at each step
// boundary or not: the later one is found. Catches a step that takes the first hit of its
// window (the SSE2 step's lowest bit for its highest) and a step that loses the bytes of
// the window it stopped in or of the one before. The windows count back from the length.
TEST(LastByteTest, TheLaterOfTwoCandidatesWhereverTheyStand) {
  for (const Way& way : Ways()) {
    SCOPED_TRACE(way.name);
    int failures = 0;
    for (int32_t n = 2; n <= 3 * way.step + 2 && failures < 5; ++n) {
      for (int32_t later = 1; later < n; ++later) {
        for (int32_t earlier = 0; earlier < later; ++earlier) {
          const Text text(n, 'x', '(', {earlier, later});
          const int32_t found = way.find(text.data(), n, '(');
          if (found != later && ++failures <= 5) {
            ADD_FAILURE() << n << " bytes, candidates at " << earlier << " and " << later
                          << ": found " << found;
          }
        }
      }
    }
  }
}

// One candidate or none, for bytes that a step's test of a word or a vector could take
// for the one looked for (one bit off it, the high bit off, a zero byte), at every place
// of texts of one to three steps.
TEST(LastByteTest, OneCandidateOrNoneAmongBytesNearIt) {
  const unsigned char kSought[] = {'(', '=', 0x00, 0x80, 0xFF, 0x01};
  for (const Way& way : Ways()) {
    SCOPED_TRACE(way.name);
    for (const unsigned char c : kSought) {
      for (const unsigned char fill :
           {static_cast<unsigned char>(c ^ 0x01), static_cast<unsigned char>(c ^ 0x80),
            static_cast<unsigned char>(c + 1), static_cast<unsigned char>(c - 1),
            static_cast<unsigned char>(c == 0 ? 0xFF : 0x00)}) {
        for (int32_t n = 0; n <= 3 * way.step + 1; ++n) {
          const Text none(n, fill, c, {});
          EXPECT_EQ(way.find(none.data(), n, c), -1)
              << n << " bytes of " << int{fill} << ", none of " << int{c};
          for (int32_t at = 0; at < n; ++at) {
            const Text one(n, fill, c, {at});
            EXPECT_EQ(way.find(one.data(), n, c), at)
                << n << " bytes of " << int{fill} << ", " << int{c} << " at " << at;
          }
        }
      }
    }
  }
}

// Only the bytes below the length count: a candidate at the length itself is not looked
// at, and the search goes on below it.
TEST(LastByteTest, NothingAtOrPastTheLength) {
  for (const Way& way : Ways()) {
    SCOPED_TRACE(way.name);
    for (int32_t n = 0; n <= 2 * way.step; ++n) {
      const Text text(n + 1, 'x', '(', {n});
      EXPECT_EQ(way.find(text.data(), n, '('), -1) << n;
      if (n > 0) {
        const Text two(n + 1, 'x', '(', {0, n});
        EXPECT_EQ(way.find(two.data(), n, '('), 0) << n;
      }
    }
  }
}

}  // namespace
