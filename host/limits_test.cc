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
                           "docs/how-it-reads.md", "kit/README.md"}) {
    SCOPED_TRACE(file);
    const std::string text = Read(file);
    for (const std::string& figure : Figures(text, "\\b([0-9]+) bytes kept"))
      EXPECT_EQ(figure, std::to_string(NUMBER_TEXT_CAPACITY - 1));
    for (const std::string& figure : Figures(text, "\\b([0-9]+) MiB"))
      EXPECT_EQ(figure, std::to_string(HISTORY_COPY_LIMIT >> 20));
  }
}

}  // namespace
