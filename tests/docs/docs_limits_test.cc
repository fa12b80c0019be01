// The limits the documents state, held to what the library does: each figure a page gives
// in a known phrase is found here by reading a history of that size through the library's
// own read (over the stand-in, natively), or from the constant it follows, and every
// page that states a limit must state it as the library applies it.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "host/limits.h"
#include "host/read_transcript.h"
#include "testing/standin/host_tree.h"
#include "testing/standin/window_system.h"

namespace {

const std::string kTop = MASSPROP_SOURCE_DIR;

// "29826161" as the documents write it, "29,826,161".
std::string WithCommas(unsigned long long n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

std::string ReadPage(const std::string& name) {
  std::ifstream in(kTop + "/" + name, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A phrase may wrap: one space for each run of white space, and the header's " * ";
  // in a program's text, from one string literal into the next.
  if (name.size() > 3 && name.compare(name.size() - 3, 3, ".cc") == 0)
    text = std::regex_replace(text, std::regex(R"((\\n)?"\s*")"), " ");
  text = std::regex_replace(text, std::regex(R"(\s*\n\s*(\*\s+)?|\s+)"), " ");
  return text;
}

// How a history of |chars| characters is read, in a code page of |perChar| bytes a
// character at most.
ReadReport ReadOfLength(LRESULT chars, UINT perChar) {
  standin::Reset();
  standin::SetAnsiMaxCharSize(perChar);
  const hosttree::HostWindows host = hosttree::AddDockedHost("Area = 5 (");
  standin::BehaviourOf(host.history).reportedLength = chars;
  std::vector<char> transcript(TRANSCRIPT_CAPACITY, '\0');
  ReadReport report;
  ReadTranscript(host.history, transcript.data(), TRANSCRIPT_CAPACITY, true, &report);
  return report;
}

// The most characters for which |holds| is true, |holds| being true for 0 and false from
// some length on.
LRESULT Longest(const std::function<bool(LRESULT)>& holds) {
  LRESULT yes = 0, no = 1;
  while (holds(no)) no *= 2;
  while (no - yes > 1) {
    const LRESULT mid = yes + (no - yes) / 2;
    (holds(mid) ? yes : no) = mid;
  }
  return yes;
}

struct Figures {
  LRESULT shortest[3];  // by bytes a character (1, 2): the longest history read in one go
  LRESULT copied[3];    // the longest history copied whole
};

const Figures& Measured() {
  static const Figures figures = [] {
    Figures f = {};
    for (const UINT perChar : {1u, 2u}) {
      f.shortest[perChar] = Longest([perChar](LRESULT chars) {
        return ReadOfLength(chars, perChar).way == ReadReport::Way::kWhole;
      });
      f.copied[perChar] = Longest([perChar](LRESULT chars) {
        return ReadOfLength(chars, perChar).failure == ReadReport::Failure::kNone;
      });
    }
    standin::Reset();
    return f;
  }();
  return figures;
}

// The pages a user reads, and which limits each must state.
struct Page {
  const char* name;
  bool copyLimit;  // the longest history copied, in characters of both code pages
  bool window;     // the newest bytes searched
  bool number;     // the bytes of a number kept
};
const Page kPages[] = {
    {"README.md", true, true, true},
    {"kit/README.md", true, true, true},
    {"docs/faq.md", true, true, true},
    {"docs/reference.md", true, true, true},
    {"docs/how-it-reads.md", true, true, true},
    {"include/massprop.h", true, true, true},
    {"tools/massprop-query/main.cc", true, false, false},  // --help
};

TEST(DocsLimits, TheLibraryReadsAsTheFiguresSay) {
  const Figures& f = Measured();
  // The room a read needs past the text, and the copy's block for its room to grow.
  EXPECT_EQ(f.shortest[1], TRANSCRIPT_CAPACITY - 2);
  EXPECT_EQ(f.shortest[2], TRANSCRIPT_CAPACITY / 2 - 2);
  EXPECT_LE(static_cast<unsigned long long>(f.copied[1]), HISTORY_COPY_LIMIT);
  EXPECT_GT(static_cast<unsigned long long>(f.copied[1]), HISTORY_COPY_LIMIT * 7 / 8);
  std::cout << "[          ] longest histories: read at once " << f.shortest[1] << " ("
            << f.shortest[2] << "), copied whole " << f.copied[1] << " (" << f.copied[2]
            << ") characters\n";
}

TEST(DocsLimits, EachPageStatesTheLimitsTheLibraryApplies) {
  const Figures& f = Measured();
  // "N characters (M in a double-byte code page)": a pair the library reads so.
  const std::regex pair(R"(([0-9][0-9,]*) characters \(([0-9][0-9,]*) in a double-byte)");
  const std::string copiedPair = WithCommas(static_cast<unsigned long long>(f.copied[1])) +
                                 "/" +
                                 WithCommas(static_cast<unsigned long long>(f.copied[2]));
  const std::string shortPair = WithCommas(static_cast<unsigned long long>(f.shortest[1])) +
                                "/" +
                                WithCommas(static_cast<unsigned long long>(f.shortest[2]));
  const std::regex newest(R"(newest ([0-9][0-9,]*) bytes)");
  const std::string window = WithCommas(TRANSCRIPT_CAPACITY - 1);
  const std::regex kept(R"(([0-9]+) bytes (kept|of a number))");
  const std::string number = std::to_string(NUMBER_TEXT_CAPACITY - 1);
  const std::regex mib(R"(([0-9]+) MiB)");
  const std::string block = std::to_string(HISTORY_COPY_LIMIT >> 20);
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.name);
    const std::string text = ReadPage(page.name);
    ASSERT_FALSE(text.empty());
    bool statesCopyLimit = false, statesWindow = false, statesNumber = false;
    for (std::sregex_iterator m(text.begin(), text.end(), pair), end; m != end; ++m) {
      const std::string said = (*m)[1].str() + "/" + (*m)[2].str();
      EXPECT_TRUE(said == copiedPair || said == shortPair)
          << "\"" << (*m)[0] << "\": the library reads " << copiedPair << " or "
          << shortPair;
      statesCopyLimit = statesCopyLimit || said == copiedPair;
    }
    for (std::sregex_iterator m(text.begin(), text.end(), newest), end; m != end; ++m) {
      EXPECT_EQ((*m)[1].str(), window) << (*m)[0];
      statesWindow = true;
    }
    for (std::sregex_iterator m(text.begin(), text.end(), kept), end; m != end; ++m) {
      EXPECT_EQ((*m)[1].str(), number) << (*m)[0];
      statesNumber = true;
    }
    for (std::sregex_iterator m(text.begin(), text.end(), mib), end; m != end; ++m)
      EXPECT_EQ((*m)[1].str(), block) << (*m)[0];
    EXPECT_EQ(statesCopyLimit, page.copyLimit) << "the longest history, " << copiedPair;
    EXPECT_EQ(statesWindow, page.window) << "the newest " << window << " bytes";
    EXPECT_EQ(statesNumber, page.number) << "the " << number << " bytes kept";
  }
}

}  // namespace
