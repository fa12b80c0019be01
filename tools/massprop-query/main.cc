// massprop-query: the answers of massprop.dll for a batch file or a script.
//
//   massprop-query [--window HWND] KIND...
//
// One line per KIND on standard output, in the C locale's round-trip form (%.17g).
// Exit status: 0 answered, 1 massprop.dll could not be used or the answers not written,
// 2 bad command line.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/massprop-query/command_line.h"
#include "tools/massprop-query/find_host_window.h"
#include "tools/massprop-query/load_mass_prop.h"

namespace {

constexpr int kExitUnusableLibrary = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: massprop-query [--window HWND] KIND...\n"
    "\n"
    "Prints, one per line, what massprop.dll (from this program's folder) answers for\n"
    "each KIND, a decimal number from 0 to 4294967295:\n"
    "  1  the value after the last \"Area =\" of the host's command history\n"
    "  2  the first value after the last \"Area Centroid =\"\n"
    "  4  the value after the last \"Volume =\"\n"
    "  3, 5, 6  the fixed values 3, 5 and 6; every other kind 0\n"
    "A host that is not found, or a history without the label, answers 0.\n"
    "\n"
    "  --window HWND  ask under this window (0x and hex digits, or decimal) instead of\n"
    "                 the first top-level window that holds a \"Command\" control bar\n"
    "                 (a host's frame, or the window of its floating bar)\n"
    "  --help         this text\n"
    "\n"
    "Exit status: 0 answered, 1 massprop.dll could not be used or the answers not\n"
    "written, 2 bad command line.\n";

int Usage(const char* problem, const char* argument) {
  std::fprintf(stderr, "massprop-query: %s%s%s%s\n", problem, argument ? " '" : "",
               argument ? argument : "", argument ? "'" : "");
  std::fprintf(stderr, "try 'massprop-query --help'\n");
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint32_t> kinds;
  bool windowGiven = false;
  uint32_t window = 0;

  // Everything is checked before the library is loaded: a bad line asks nothing.
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(arg, "--window") == 0) {
      if (i + 1 >= argc) return Usage("--window needs a window handle", nullptr);
      if (!ParseWindowHandle(argv[++i], &window))
        return Usage("not a window handle (0x and hex digits, or decimal):", argv[i]);
      windowGiven = true;
      continue;
    }
    if (arg[0] == '-' && arg[1] == '-') return Usage("unknown option", arg);
    uint32_t kind = 0;
    if (!ParseKind(arg, &kind))
      return Usage("kind is not a decimal number from 0 to 4294967295:", arg);
    kinds.push_back(kind);
  }
  if (kinds.empty()) return Usage("no kind given", nullptr);

  char message[8192];
  const PFN_GETMASSPROP getMassProp = LoadMassPropBesideProgram(message, sizeof message);
  if (getMassProp == nullptr) {
    std::fprintf(stderr, "massprop-query: %s\n", message);
    return kExitUnusableLibrary;
  }

  // With no such window the library still makes its own search, from a null parent.
  const HWND hwndParent = windowGiven
                              ? reinterpret_cast<HWND>(static_cast<uintptr_t>(window))
                              : FindHostWindow();
  // The C locale is never changed here, so "%.17g" prints every double so that it reads
  // back to the same bits, with "." as the decimal point.
  for (const uint32_t kind : kinds) std::printf("%.17g\n", getMassProp(hwndParent, kind));
  return std::fflush(stdout) == 0 ? 0 : kExitUnusableLibrary;
}
