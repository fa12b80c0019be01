#include "common/sample_host_options.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

bool Parse(const std::vector<std::string>& arguments, SampleHostOptions* options,
           bool* help) {
  std::vector<const char*> argv = {"sample-host"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return ParseSampleHostArguments(static_cast<int>(argv.size()), argv.data(), options,
                                  help);
}

// Every option's field, to compare what the host read with what the driver wrote.
auto Fields(const SampleHostOptions& o) {
  return std::make_tuple(o.title, o.barTitle, o.floating, o.plainHistory, o.keepLineEnds,
                         o.wrapLines, o.show, o.historyFile, o.readyEvent, o.printOnLength,
                         o.paneChild, o.emptyCommandWindows, o.stopAnsweringSeconds);
}

using Set = void (*)(SampleHostOptions*);

// An option that the driver writes but the host does not read (or reads into another
// field) fails here, for that option alone and among all the others.
TEST(SampleHostOptions, WhatTheDriverWritesTheHostReads) {
  const Set each[] = {
      [](SampleHostOptions* o) { o->title = "A title, with spaces"; },
      [](SampleHostOptions* o) { o->barTitle = "Not Command"; },
      [](SampleHostOptions* o) { o->floating = true; },
      [](SampleHostOptions* o) { o->plainHistory = true; },
      [](SampleHostOptions* o) { o->keepLineEnds = true; },
      [](SampleHostOptions* o) { o->wrapLines = true; },
      [](SampleHostOptions* o) { o->show = true; },
      [](SampleHostOptions* o) { o->historyFile = "Z:\\tmp\\a history.txt"; },
      [](SampleHostOptions* o) { o->readyEvent = "ready-1.2"; },
      [](SampleHostOptions* o) { o->printOnLength = 65536; },
      [](SampleHostOptions* o) { o->paneChild = "Static"; },
      [](SampleHostOptions* o) { o->emptyCommandWindows = 1000; },
      [](SampleHostOptions* o) { o->stopAnsweringSeconds = 0; },
      [](SampleHostOptions* o) { o->stopAnsweringSeconds = 30; },
  };
  SampleHostOptions all;
  for (const Set set : each) {
    SampleHostOptions written;
    set(&written);
    set(&all);
    ASSERT_NE(Fields(written), Fields(SampleHostOptions())) << "a case that sets nothing";
    SampleHostOptions read;
    bool help = false;
    ASSERT_TRUE(Parse(SampleHostArguments(written), &read, &help));
    EXPECT_FALSE(help);
    EXPECT_EQ(Fields(read), Fields(written));
  }
  SampleHostOptions read;
  bool help = false;
  ASSERT_TRUE(Parse(SampleHostArguments(all), &read, &help));
  EXPECT_EQ(Fields(read), Fields(all));
  EXPECT_TRUE(SampleHostArguments(SampleHostOptions()).empty());
}

TEST(SampleHostOptions, RefusesWhatItDoesNotTake) {
  const std::vector<std::vector<std::string>> refused = {
      {"--layout", "sideways"},
      {"--print-on-length", "0"},
      {"--print-on-length", "-5"},
      {"--grow-on-length", "20000"},
      {"--empty-command-windows", "x"},
      {"--stop-answering", "-1"},
      {"--stop-answering", "5s"},
      {"--stop-answering", "86401"},
      {"--title"},
      {"--bogus"},
      {"--wrap", "--history"},
  };
  for (const std::vector<std::string>& arguments : refused) {
    SampleHostOptions options;
    bool help = false;
    EXPECT_FALSE(Parse(arguments, &options, &help)) << arguments[0];
  }
  for (const char* asks : {"--help", "-h", "-?", "/?"}) {
    SampleHostOptions options;
    bool help = false;
    EXPECT_TRUE(Parse({"--wrap", asks, "--bogus"}, &options, &help));
    EXPECT_TRUE(help) << asks;
  }
}

}  // namespace
