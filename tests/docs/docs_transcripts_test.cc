// The transcripts of massprop-query that the documents show, made anew against the hosts
// they name and held against the page. Each stands in the fenced block after a line
// "<!-- transcript: HOSTS -->", where HOSTS are the sample hosts to start, each
// "sample-host OPTIONS", separated by " ; " (OPTIONS: --history FILE, a file of the kit,
// --title WORD, --layout floating, --stop-answering SECONDS). In the block, a line
// "> massprop-query ARGS" (or "> bin\massprop-query ARGS") is a command, and the lines up
// to the next command are what it prints. A handle in a command stands for the first host's
// main window. What changes from run to run is masked alike on both sides: window handles,
// process ids and milliseconds, each distinct value by its first appearance, so that a
// handle shown twice must be the same handle twice. A command line outside such a block
// fails the test: no transcript is shown unchecked.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_program.h"
#include "common/sample_host_process.h"
#include "common/windows_support.h"

namespace {

const std::string kTop = MASSPROP_SOURCE_DIR;
// Each document a caller reads, and how many transcripts it holds at least.
const std::pair<const char*, size_t> kDocuments[] = {
    {"README.md", 1}, {"docs/reference.md", 3}, {"docs/faq.md", 1}, {"kit/README.md", 1}};
// The kit's files that a marker may name, by their place in the sources.
const std::map<std::string, std::string> kKitFiles = {
    {"examples/sample-session.txt", "tools/demo/sample-session.txt"}};

const std::regex kCommand(R"(^\s*> (bin\\)?massprop-query( |$))");

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = text.find(separator, from)) != std::string::npos;
       from = at + separator.size())
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A transcript's block: where it stands, the hosts it needs, its lines.
struct Transcript {
  std::string where;
  std::string hosts;
  std::vector<std::string> lines;
};

// The marked blocks of |page|; every command line outside them goes to |unmarked|.
std::vector<Transcript> FindTranscripts(const std::string& name,
                                        const std::vector<std::string>& page,
                                        std::vector<std::string>* unmarked) {
  const std::string open = "<!-- transcript: ", close = " -->";
  std::vector<Transcript> found;
  for (size_t i = 0; i < page.size(); ++i) {
    const std::string& line = page[i];
    if (std::regex_search(line, kCommand))
      unmarked->push_back(name + ":" + std::to_string(i + 1) + ": " + line);
    if (line.rfind(open, 0) != 0 || line.size() < open.size() + close.size() ||
        line.compare(line.size() - close.size(), close.size(), close) != 0)
      continue;
    Transcript t;
    t.where = name + ":" + std::to_string(i + 1);
    t.hosts = line.substr(open.size(), line.size() - open.size() - close.size());
    size_t at = i + 1;
    while (at < page.size() && page[at].rfind("```", 0) != 0) ++at;
    for (++at; at < page.size() && page[at].rfind("```", 0) != 0; ++at)
      t.lines.push_back(page[at]);
    i = at;
    found.push_back(t);
  }
  return found;
}

// Starts the hosts that |named| names; false, with |error| set, when one did not start.
bool StartHosts(const std::string& named,
                std::vector<std::unique_ptr<SampleHostProcess>>* hosts,
                std::string* error) {
  for (const std::string& one : Split(named, " ; ")) {
    const std::vector<std::string> words = Words(one);
    if (words.empty() || words[0] != "sample-host") {
      *error = "not a sample host: \"" + one + "\"";
      return false;
    }
    SampleHostOptions options;
    options.title = "MassProp Sample Host";  // the sample host's own, as a user starts it
    for (size_t i = 1; i < words.size(); ++i) {
      const bool hasValue = i + 1 < words.size();
      if (words[i] == "--history" && hasValue && kKitFiles.count(words[i + 1]) > 0) {
        options.historyFile = kTop + "/" + kKitFiles.at(words[++i]);
      } else if (words[i] == "--title" && hasValue) {
        options.title = words[++i];
      } else if (words[i] == "--stop-answering" && hasValue) {
        options.stopAnsweringSeconds = std::stoll(words[++i]);
      } else if (words[i] == "--layout" && hasValue && words[i + 1] == "floating") {
        options.floating = true;
        ++i;
      } else {
        *error = "no such option of a marker's sample host: " + words[i];
        return false;
      }
    }
    hosts->push_back(std::make_unique<SampleHostProcess>());
    if (!hosts->back()->Start(options)) {
      *error = hosts->back()->error();
      return false;
    }
  }
  return true;
}

// |text| with what changes from run to run replaced by names in the order of first
// appearance: window handles, process ids, milliseconds.
std::string Masked(std::string text) {
  struct Rule {
    std::regex pattern;  // the changing part is its first group
    std::string name;
  };
  const Rule kRules[] = {{std::regex(R"((0x[0-9A-F]{8}))"), "0xHANDLE"},
                         {std::regex(R"("handle": (\d+))"), "HANDLE"},
                         {std::regex(R"(process (\d+))"), "PROCESS"},
                         {std::regex(R"("process": (\d+))"), "PROCESS"},
                         {std::regex(R"((\d+) ms)"), "N"}};
  std::map<std::string, std::map<std::string, int>> seen;
  for (const Rule& rule : kRules) {
    std::map<std::string, int>& names = seen[rule.name];
    std::string out;
    auto from = text.cbegin();
    for (std::sregex_iterator m(text.begin(), text.end(), rule.pattern), end; m != end;
         ++m) {
      const std::string value = (*m)[1];
      if (names.count(value) == 0) names[value] = static_cast<int>(names.size()) + 1;
      out.append(from, text.cbegin() + (*m).position(1));
      out += rule.name == "N" ? rule.name : rule.name + std::to_string(names[value]);
      from = text.cbegin() + (*m).position(1) + (*m).length(1);
    }
    out.append(from, text.cend());
    text = out;
  }
  return text;
}

std::string Hex8(HWND hwnd) {
  char text[16];
  wsprintfA(text, "0x%08lX", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hwnd)));
  return text;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// What the tool printed, line by line, with the name of the sample host it ran against
// as the documents name the kit's 32-bit one.
std::vector<std::string> OutputLines(const std::string& output) {
  std::vector<std::string> lines = Split(output, "\n");
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  const std::string host = SampleHostFile(), shown = "sample-host.exe";
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (size_t at = 0; host != shown && (at = line.find(host, at)) != std::string::npos;
         at += shown.size())
      line.replace(at, host.size(), shown);
  }
  return lines;
}

// Runs the commands of |t| against its hosts and compares what they print.
void ExpectTranscript(const Transcript& t) {
  SCOPED_TRACE(t.where);
  std::vector<std::unique_ptr<SampleHostProcess>> hosts;
  std::string error;
  ASSERT_TRUE(StartHosts(t.hosts, &hosts, &error)) << error;
  ASSERT_FALSE(t.lines.empty());
  ASSERT_TRUE(std::regex_search(t.lines[0], kCommand))
      << "no command first: " << t.lines[0];
  std::vector<std::string> shown, made;
  for (size_t i = 0; i < t.lines.size();) {
    const std::string command = t.lines[i];
    std::vector<std::string> want;
    for (++i; i < t.lines.size() && !std::regex_search(t.lines[i], kCommand); ++i)
      want.push_back(t.lines[i]);
    std::vector<std::string> args = Words(command.substr(command.find("massprop-query")));
    std::wstring line = QuoteArgument(ProgramFolder() + L"" MASSPROP_QUERY_FILE);
    std::string ran = "> massprop-query";
    for (size_t a = 1; a < args.size(); ++a) {
      if (std::regex_match(args[a], std::regex("0x[0-9A-Fa-f]+")))
        args[a] = Hex8(hosts[0]->frame());
      line += L" " + QuoteArgument(std::wstring(args[a].begin(), args[a].end()));
      ran += " " + args[a];
    }
    const ProgramRun run = RunProgram(line, 60000);
    ASSERT_TRUE(run.finished) << command;
    shown.push_back(command.substr(command.find('>')));
    shown.insert(shown.end(), want.begin(), want.end());
    made.push_back(ran);
    const std::vector<std::string> printed = OutputLines(run.output);
    made.insert(made.end(), printed.begin(), printed.end());
  }
  // The command as the page writes it, bin\ and all, against the one that ran.
  for (std::string& line : shown) {
    if (line.rfind("> bin\\", 0) == 0) line.erase(2, 4);
  }
  EXPECT_EQ(Masked(Joined(shown)), Masked(Joined(made))) << "shown:\n"
                                                         << Joined(shown) << "printed:\n"
                                                         << Joined(made);
}

TEST(DocsTranscripts, EachIsWhatTheToolPrints) {
  std::vector<std::string> unmarked;
  for (const auto& [name, least] : kDocuments) {
    const std::vector<std::string> page = ReadLines(kTop + "/" + name);
    ASSERT_FALSE(page.empty()) << "no " << kTop << "/" << name;
    const std::vector<Transcript> transcripts = FindTranscripts(name, page, &unmarked);
    EXPECT_GE(transcripts.size(), least) << name;
    for (const Transcript& t : transcripts) ExpectTranscript(t);
    std::cout << "[          ] " << name << ": " << transcripts.size()
              << " transcripts, each as the tool prints it\n";
  }
  std::string lines;
  for (const std::string& line : unmarked) lines += "  " + line + "\n";
  EXPECT_TRUE(unmarked.empty()) << "commands shown without a transcript marker:\n" << lines;
}

}  // namespace
