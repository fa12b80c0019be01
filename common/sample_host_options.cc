#include "common/sample_host_options.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each option once, by the field it sets: a flag alone, a text or a number after it (a
// number above 0). --layout, of two values, is the one apart.
template <typename Field>
struct Option {
  const char* name;
  Field SampleHostOptions::*field;
};

const Option<bool> FLAGS[] = {
    {"--plain-history", &SampleHostOptions::plainHistory},
    {"--keep-line-ends", &SampleHostOptions::keepLineEnds},
    {"--wrap", &SampleHostOptions::wrapLines},
    {"--show", &SampleHostOptions::show},
};
const Option<std::string> TEXTS[] = {
    {"--title", &SampleHostOptions::title},
    {"--bar-title", &SampleHostOptions::barTitle},
    {"--history", &SampleHostOptions::historyFile},
    {"--ready-event", &SampleHostOptions::readyEvent},
    {"--pane-child", &SampleHostOptions::paneChild},
};
const Option<std::size_t> SIZES[] = {
    {"--print-on-length", &SampleHostOptions::printOnLength},
};
const Option<int> COUNTS[] = {
    {"--empty-command-windows", &SampleHostOptions::emptyCommandWindows},
};
constexpr char LAYOUT[] = "--layout";
// Seconds, 0 included (until told), at most a day.
constexpr char STOP_ANSWERING[] = "--stop-answering";
constexpr long long MOST_STOP_SECONDS = 24 * 3600;

template <typename Number, std::size_t N>
void WriteNumbers(const Option<Number> (&options)[N], const SampleHostOptions& from,
                  std::vector<std::string>* arguments) {
  for (const Option<Number>& option : options) {
    if (from.*option.field == 0) continue;
    arguments->push_back(option.name);
    arguments->push_back(std::to_string(from.*option.field));
  }
}

// Whether |name| is one of |options|; false in |*taken| for a value it does not take.
template <typename Number, std::size_t N>
bool ReadNumber(const Option<Number> (&options)[N], const std::string& name,
                const char* value, SampleHostOptions* into, bool* taken) {
  for (const Option<Number>& option : options) {
    if (name != option.name) continue;
    const long long number = std::atoll(value);
    *taken = number > 0;
    into->*option.field = static_cast<Number>(number);
    return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> SampleHostArguments(const SampleHostOptions& options) {
  const SampleHostOptions defaults;
  std::vector<std::string> arguments;
  for (const Option<std::string>& option : TEXTS) {
    if (options.*option.field == defaults.*option.field) continue;
    arguments.push_back(option.name);
    arguments.push_back(options.*option.field);
  }
  if (options.floating) {
    arguments.push_back(LAYOUT);
    arguments.push_back("floating");
  }
  for (const Option<bool>& option : FLAGS) {
    if (options.*option.field) arguments.push_back(option.name);
  }
  WriteNumbers(SIZES, options, &arguments);
  WriteNumbers(COUNTS, options, &arguments);
  if (options.stopAnsweringSeconds >= 0) {
    arguments.push_back(STOP_ANSWERING);
    arguments.push_back(std::to_string(options.stopAnsweringSeconds));
  }
  return arguments;
}

bool ParseSampleHostArguments(int argc, const char* const* argv, SampleHostOptions* options,
                              bool* help) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--help" || name == "-h" || name == "-?" || name == "/?") {
      *help = true;
      return true;
    }
    bool known = false;
    for (const Option<bool>& option : FLAGS) {
      if (name != option.name) continue;
      options->*option.field = true;
      known = true;
    }
    if (known) continue;
    if (i + 1 == argc) return false;
    const char* value = argv[++i];
    bool taken = true;
    for (const Option<std::string>& option : TEXTS) {
      if (name != option.name) continue;
      options->*option.field = value;
      known = true;
    }
    if (name == LAYOUT) {
      const std::string layout = value;
      taken = layout == "docked" || layout == "floating";
      options->floating = layout == "floating";
      known = true;
    }
    if (name == STOP_ANSWERING) {
      char* end = nullptr;
      options->stopAnsweringSeconds = std::strtoll(value, &end, 10);
      taken = end != value && *end == '\0' && options->stopAnsweringSeconds >= 0 &&
              options->stopAnsweringSeconds <= MOST_STOP_SECONDS;
      known = true;
    }
    known = known || ReadNumber(SIZES, name, value, options, &taken) ||
            ReadNumber(COUNTS, name, value, options, &taken);
    if (!known || !taken) return false;
  }
  return true;
}
