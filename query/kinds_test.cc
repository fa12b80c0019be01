// The kinds' list against what is written of it where no C++ can take it from the list:
// the header's enumeration, the documents' tables and sentences, and the VBA module.
#include "query/kinds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "query/extract_value_text.h"

namespace {

std::string Read(const std::string& file) {
  std::ifstream in(std::string(MASSPROP_SOURCE_DIR) + "/" + file, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << file;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// |file| as one line: lines wrap anywhere, the header's comments after a " * ".
std::string Joined(const char* file) {
  return std::regex_replace(Read(file), std::regex("\r?\n *\\*? *"), " ");
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Trim(const std::string& s) {
  const size_t begin = s.find_first_not_of(' ');
  return begin == std::string::npos ? ""
                                    : s.substr(begin, s.find_last_not_of(' ') - begin + 1);
}

// The rows of the Markdown table whose header line is |header|, as their cells.
std::vector<std::vector<std::string>> Table(const std::string& text,
                                            const std::string& header) {
  std::vector<std::vector<std::string>> rows;
  const std::vector<std::string> lines = Lines(text);
  size_t i = 0;
  while (i < lines.size() && lines[i] != header) ++i;
  EXPECT_LT(i, lines.size()) << "no table " << header;
  for (i += 2; i < lines.size() && lines[i].rfind("|", 0) == 0; ++i) {
    std::vector<std::string> cells;
    std::istringstream row(lines[i].substr(1));
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(Trim(cell));
    rows.push_back(cells);
  }
  return rows;
}

std::string Code(const char* name) { return std::string("`") + name + "`"; }

// What a row's "Answers" cell must name: the label in quotes, or the fixed value.
void ExpectAnswers(const KindInfo& k, const std::string& cell) {
  if (k.label != nullptr) {
    EXPECT_NE(cell.find(std::string("\"") + k.label + "\""), std::string::npos)
        << "kind " << k.number << ": " << cell;
  } else {
    EXPECT_EQ(cell.rfind(std::string(1, k.fixed), 0), 0u)
        << "kind " << k.number << ": " << cell;
  }
}

const std::string kUnknownKinds =
    "0, " + std::to_string(FIRST_UNKNOWN_KIND) + " to 4294967295";

TEST(KindsTest, TheReadmesTable) {
  const auto rows =
      Table(Read("README.md"),
            "| `kind` | Constant in `massprop.h` | `massprop-query` name | Answers |");
  ASSERT_EQ(rows.size(), KIND_COUNT + 1);
  for (const KindInfo& k : KINDS) {
    SCOPED_TRACE(k.name);
    const std::vector<std::string>& row = rows[k.number - 1];
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0], std::to_string(k.number));
    EXPECT_EQ(row[1], Code(k.constant));
    EXPECT_EQ(row[2], Code(k.name));
    ExpectAnswers(k, row[3]);
  }
  EXPECT_EQ(rows.back()[0], kUnknownKinds);
}

TEST(KindsTest, TheReferencesTables) {
  const std::string reference = Read("docs/reference.md");
  const auto constants =
      Table(reference, "| `kind` | Constant in `massprop.h` | Answers |");
  ASSERT_EQ(constants.size(), KIND_COUNT + 1);
  for (const KindInfo& k : KINDS) {
    const std::vector<std::string>& row = constants[k.number - 1];
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0], std::to_string(k.number));
    EXPECT_EQ(row[1], Code(k.constant));
    ExpectAnswers(k, row[2]);
  }
  EXPECT_EQ(constants.back()[0], kUnknownKinds);

  // The query tool's names, several kinds to a row ("`fixed-5`, `fixed-6` | 5, 6").
  std::map<std::string, std::string> named;
  std::string unknown;
  for (const auto& row : Table(reference, "| Name | Number | Answers |")) {
    ASSERT_EQ(row.size(), 3u);
    if (row[0].empty()) {
      unknown = row[1];
      continue;
    }
    std::istringstream names(row[0]), numbers(row[1]);
    std::string name, number;
    while (std::getline(names, name, ',') && std::getline(numbers, number, ','))
      named[Trim(name)] = Trim(number);
    EXPECT_FALSE(std::getline(names, name) || std::getline(numbers, number)) << row[0];
  }
  std::map<std::string, std::string> expected;
  for (const KindInfo& k : KINDS) expected[Code(k.name)] = std::to_string(k.number);
  EXPECT_EQ(named, expected);
  EXPECT_EQ(unknown, kUnknownKinds);
}

// The lines of |file| that |pattern| matches whole, its first group a name and its second
// a number, as a map of the names to the numbers.
std::map<std::string, uint32_t> NamedNumbers(const char* file, const char* pattern) {
  std::map<std::string, uint32_t> named;
  const std::regex linePattern(pattern);
  for (const std::string& line : Lines(Read(file))) {
    std::smatch m;
    if (std::regex_match(line, m, linePattern))
      named[m[1]] = static_cast<uint32_t>(std::stoul(m[2]));
  }
  return named;
}

TEST(KindsTest, TheVbaModulesNames) {
  std::map<std::string, uint32_t> expected;
  for (const KindInfo& k : KINDS) expected[k.name] = k.number;
  EXPECT_EQ(NamedNumbers("kit/examples/MassProp.bas",
                         "^ *Case \"([a-z0-9-]+)\": number = ([0-9]+)$"),
            expected);
}

// Where the export is built, each kind's constant must be its number; here, the header
// names no constant that is no kind.
TEST(KindsTest, TheHeadersConstantsAreTheKinds) {
  std::map<std::string, uint32_t> expected;
  for (const KindInfo& k : KINDS) expected[k.constant] = k.number;
  EXPECT_EQ(NamedNumbers("include/massprop.h", "^  (MASSPROP_[A-Z0-9_]+) = ([0-9]+),?$"),
            expected);
}

// The sentences that name the kinds by their numbers ("kinds 1, 2 and 4 answer 0.0",
// "(3, 5 and 6 too)", "none of 1 to 6", "0, 7 to 4294967295") name the kinds with a
// label, or the fixed ones, or the table's bounds.
TEST(KindsTest, TheDocumentsSentences) {
  std::set<uint32_t> labelled, fixed;
  for (const KindInfo& k : KINDS) (k.label != nullptr ? labelled : fixed).insert(k.number);
  const std::regex kSet(
      "\\b([0-9]+(?:, [0-9]+)*,? (?:and|or) [0-9]+|[0-9]+(?:, [0-9]+){2,})\\b(?!,[0-9])");
  const std::regex kAfterKinds("[Kk]inds? $");
  const std::regex kNumber("[0-9]+");
  const std::regex kRange("\\bnone of 1 to ([0-9]+)\\b");
  const std::regex kUnknown("\\b0, ([0-9]+) to 4294967295\\b");
  int sets = 0;
  for (const char* file :
       {"README.md", "docs/faq.md", "docs/reference.md", "docs/how-it-reads.md",
        "docs/speed.md", "kit/README.md", "include/massprop.h"}) {
    const std::string text = Joined(file);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kSet);
         it != std::sregex_iterator(); ++it) {
      const size_t at = static_cast<size_t>(it->position());
      const size_t end = at + it->str().size();
      const bool afterKinds =
          std::regex_search(text.substr(at < 6 ? 0 : at - 6, at < 6 ? at : 6), kAfterKinds);
      const bool kindsToo =
          at > 0 && text[at - 1] == '(' && text.compare(end, 5, " too)") == 0;
      if (!afterKinds && !kindsToo) continue;
      std::set<uint32_t> named;
      const std::string list = it->str();
      for (auto n = std::sregex_iterator(list.begin(), list.end(), kNumber);
           n != std::sregex_iterator(); ++n) {
        named.insert(static_cast<uint32_t>(std::stoul(n->str())));
      }
      EXPECT_TRUE(named == labelled || named == fixed) << file << ": \"" << list << "\"";
      ++sets;
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kRange);
         it != std::sregex_iterator(); ++it) {
      EXPECT_EQ((*it)[1], std::to_string(KIND_COUNT)) << file;
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kUnknown);
         it != std::sregex_iterator(); ++it) {
      EXPECT_EQ((*it)[1], std::to_string(FIRST_UNKNOWN_KIND)) << file;
    }
  }
  EXPECT_GT(sets, 10) << "the sentences were not found";
}

// Where the documents name the kinds by the query tool's names, a list of them is the
// kinds with a label or the fixed ones ("for `area`, `centroid-x` and `volume`"), and a
// name with a number beside it ("`volume` 4") is that kind's.
TEST(KindsTest, TheDocumentsNames) {
  std::map<std::string, uint32_t> numbers;
  std::set<std::string> labelled, fixed;
  for (const KindInfo& k : KINDS) {
    numbers[k.name] = k.number;
    (k.label != nullptr ? labelled : fixed).insert(k.name);
  }
  const std::regex kList("`([a-z0-9-]+)`((?:, `[a-z0-9-]+`)*,? and `[a-z0-9-]+`)");
  const std::regex kName("`([a-z0-9-]+)`");
  const std::regex kNumbered("`([a-z0-9-]+)` ([0-9]+)\\b");
  int lists = 0;
  int numbered = 0;
  for (const char* file : {"README.md", "docs/faq.md", "docs/reference.md",
                           "docs/how-it-reads.md", "kit/README.md"}) {
    const std::string text = Joined(file);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kList);
         it != std::sregex_iterator(); ++it) {
      const std::string list = it->str();
      std::set<std::string> named;
      bool kinds = true;
      for (auto n = std::sregex_iterator(list.begin(), list.end(), kName);
           n != std::sregex_iterator(); ++n) {
        named.insert((*n)[1]);
        kinds = kinds && numbers.count((*n)[1]) > 0;
      }
      if (!kinds) continue;
      EXPECT_TRUE(named == labelled || named == fixed) << file << ": " << list;
      ++lists;
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kNumbered);
         it != std::sregex_iterator(); ++it) {
      const auto found = numbers.find((*it)[1]);
      if (found == numbers.end()) continue;
      EXPECT_EQ((*it)[2], std::to_string(found->second)) << file << ": " << it->str();
      ++numbered;
    }
  }
  EXPECT_GT(lists, 0) << "no list of the kinds' names found";
  EXPECT_GE(numbered, static_cast<int>(KIND_COUNT)) << "the names with their numbers";
}

// A list of three labels or more in the documents ("A label is the text the host prints
// before a number: "Area =", "Area Centroid =", "Volume ="") is every label of the list.
TEST(KindsTest, TheDocumentsListsOfLabels) {
  std::set<std::string> labels;
  for (const KindInfo& k : KINDS)
    if (k.label != nullptr) labels.insert(k.label);
  const std::regex kList(
      "\"[^\"]{1,40}\",? (?:(?:and|or) )?\"[^\"]{1,40}\"(?:,? (?:(?:and|or) "
      ")?\"[^\"]{1,40}\")+");
  const std::regex kQuoted("\"([^\"]+)\"");
  int lists = 0;
  for (const char* file : {"README.md", "docs/faq.md", "docs/reference.md",
                           "docs/how-it-reads.md", "kit/README.md", "include/massprop.h"}) {
    const std::string text = Joined(file);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kList);
         it != std::sregex_iterator(); ++it) {
      const std::string list = it->str();
      std::set<std::string> named;
      bool allLabels = true;
      for (auto q = std::sregex_iterator(list.begin(), list.end(), kQuoted);
           q != std::sregex_iterator(); ++q) {
        named.insert((*q)[1]);
        allLabels = allLabels && labels.count((*q)[1]) > 0;
      }
      if (!allLabels) continue;
      EXPECT_EQ(named, labels) << file << ": " << list;
      ++lists;
    }
  }
  EXPECT_GT(lists, 0) << "no list of the labels found";
}

// The labels of the list can be searched for independently: none occurs inside another,
// so that the last of one is never found inside the last of another.
TEST(KindsTest, NoLabelHoldsAnother) {
  for (const KindInfo& a : KINDS) {
    for (const KindInfo& b : KINDS) {
      if (&a == &b || a.label == nullptr || b.label == nullptr) continue;
      EXPECT_EQ(std::string(b.label).find(a.label), std::string::npos)
          << a.label << " in " << b.label;
    }
  }
  for (const KindInfo& k : KINDS) EXPECT_EQ(LabelOfKind(k.number), k.label);
  EXPECT_EQ(LabelOfKind(0), nullptr);
  EXPECT_EQ(LabelOfKind(FIRST_UNKNOWN_KIND), nullptr);
}

}  // namespace
