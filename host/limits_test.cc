// The figures that the header and the documents give of the limits, against the limits
// themselves: where a figure is written in words, it is held here.
#include "host/limits.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

std::string Read(const std::string& file) {
  std::ifstream in(std::string(MASSPROP_SOURCE_DIR) + "/" + file, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << file;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The header's comments wrap: a figure may stand across a line end and a " * ".
  return std::regex_replace(text, std::regex("\r?\n *\\*? *"), " ");
}

std::string WithComma(int32_t n) {
  const std::string digits = std::to_string(n);
  return digits.substr(0, digits.size() - 3) + "," + digits.substr(digits.size() - 3);
}

size_t KiBRoundedUp(size_t bytes) { return (bytes + 1023) / 1024; }

// Each figure in |text| that |pattern|'s first group captures.
std::vector<std::string> Figures(const std::string& text, const char* pattern) {
  std::vector<std::string> figures;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re);
       it != std::sregex_iterator(); ++it) {
    figures.push_back((*it)[1]);
  }
  return figures;
}

TEST(LimitsTest, TheHeadersFigures) {
  const std::string header = Read("include/massprop.h");
  struct Figure {
    const char* pattern;
    size_t value;
  };
  const Figure figures[] = {
      {"up to about ([0-9]+) seconds", HISTORY_CALL_BUDGET_MS / 1000},
      {"about ([0-9]+) second for each further call", HUNG_RETRY_MS / 1000},
      {"at least ([0-9]+) KB of stack left", (CALLEE_BYTES + GUARD_BYTES) / 1024},
      {"where at least ([0-9]+) KB are left", KiBRoundedUp(STACK_TRANSCRIPT_ROOM)},
      {"([0-9]+) MiB", static_cast<size_t>(HISTORY_COPY_LIMIT >> 20)},
      {"the ([0-9]+) bytes kept", static_cast<size_t>(NUMBER_TEXT_CAPACITY - 1)},
  };
  for (const Figure& f : figures) {
    SCOPED_TRACE(f.pattern);
    const std::vector<std::string> found = Figures(header, f.pattern);
    EXPECT_FALSE(found.empty());
    for (const std::string& figure : found) EXPECT_EQ(figure, std::to_string(f.value));
  }
  // What a call takes of the stack is measured (tests/wine/stack_room_test.cc): more
  // than the transcript, less than the room it needs left.
  const std::vector<std::string> taken = Figures(header, "takes about ([0-9]+) KB");
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_GE(std::stoul(taken[0]), KiBRoundedUp(TRANSCRIPT_CAPACITY));
  EXPECT_LT(std::stoul(taken[0]), KiBRoundedUp(STACK_TRANSCRIPT_ROOM));
}

TEST(LimitsTest, TheDocumentsFigures) {
  for (const char* file : {"README.md", "docs/faq.md", "docs/reference.md",
                           "docs/how-it-reads.md", "docs/speed.md", "kit/README.md"}) {
    SCOPED_TRACE(file);
    const std::string text = Read(file);
    for (const std::string& figure : Figures(text, "\\b([0-9]+) bytes kept"))
      EXPECT_EQ(figure, std::to_string(NUMBER_TEXT_CAPACITY - 1));
    for (const std::string& figure : Figures(text, "\\b([0-9]+) MiB"))
      EXPECT_EQ(figure, std::to_string(HISTORY_COPY_LIMIT >> 20));
    // The room a thread needs left for the transcript on its stack, and at the least.
    for (const std::string& figure :
         Figures(text, "(?:less than|at least) ([0-9]+) KB of (?:stack|it) left"))
      EXPECT_EQ(figure, std::to_string(KiBRoundedUp(STACK_TRANSCRIPT_ROOM)));
    for (const std::string& figure : Figures(text, "needs (?:at least )?([0-9]+) KB"))
      EXPECT_EQ(figure, std::to_string((CALLEE_BYTES + GUARD_BYTES) / 1024));
    // The transcript's buffer, the most it hands on (a zero byte ends it) and the
    // longest history that still fits whole (a character more must fit, to tell a text
    // that went on), with the thousands' comma.
    for (const std::string& figure :
         Figures(text, "\\b([0-9]{2},[0-9]{3})-byte (?:buffer|copy)"))
      EXPECT_EQ(figure, WithComma(TRANSCRIPT_CAPACITY));
    for (const std::string& figure : Figures(text, "last ([0-9]{2},[0-9]{3}) bytes"))
      EXPECT_EQ(figure, WithComma(TRANSCRIPT_CAPACITY - 1));
    for (const std::string& figure : Figures(text, "\\b(6[0-9],[0-9]{3}) characters"))
      EXPECT_EQ(figure, WithComma(TRANSCRIPT_CAPACITY - 2));
  }
}

}  // namespace
