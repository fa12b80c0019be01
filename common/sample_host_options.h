#ifndef MASSPROP_COMMON_SAMPLE_HOST_OPTIONS_H_
#define MASSPROP_COMMON_SAMPLE_HOST_OPTIONS_H_
// sample-host.exe's options, in one place: the host reads its command line into them, and
// the tests' driver (sample_host_process.h) writes them into the host's command line.

#include <cstddef>
#include <string>
#include <vector>

#include "host/window_names.h"

/// How sample-host.exe runs; each field but |history| is one of its options (USAGE in
/// tools/sample-host/main.cc says what each does).
struct SampleHostOptions {
  /// --title: of the main frame; empty: "MassProp Sample Host" (the driver: one unique to
  /// its process and this host).
  std::string title;
  /// --bar-title: of the command bar; another than "Command" leaves the host without one.
  std::string barTitle = HOST_COMMAND_TITLE;
  /// --layout floating: the command bar under the top-level "Command" window instead of
  /// the frame.
  bool floating = false;
  /// --plain-history: a history control of the host's own that answers only
  /// WM_GETTEXTLENGTH and WM_GETTEXT, instead of riched20's rich edit control.
  bool plainHistory = false;
  /// --keep-line-ends: with |plainHistory|, the control hands its text out with the line
  /// ends it is given, a lone "\n" or "\r" too, where a rich edit control gives each as
  /// "\r\n".
  bool keepLineEnds = false;
  /// --wrap: the rich edit control wraps long lines into several display lines.
  bool wrapLines = false;
  /// --show: the windows shown; hidden, they close at once under Xvfb.
  bool show = false;
  /// --history: a file the host reads its first history from.
  std::string historyFile;
  /// --ready-event: the named event the host sets once every window exists.
  std::string readyEvent;
  /// --print-on-length, not 0: after each length message from another thread, before
  /// that thread's next message, the host prints a result line "... Area = N.5 (N)"
  /// (N = 1, 2, 3...) and keeps at most this many characters.
  std::size_t printOnLength = 0;
  /// --pane-child, not empty: the pane holds a window of this system class (e.g.
  /// "Static") titled "Area = 99.5 (pane child)", ahead of the history in the window
  /// system's order.
  std::string paneChild;
  /// --empty-command-windows: top-level "Command" windows of the host that hold nothing,
  /// ahead of the others.
  int emptyCommandWindows = 0;
  /// --stop-answering, not -1: once its windows are up, the host handles no message for
  /// this many seconds; 0: until a line comes on its standard input (the driver's
  /// Resume()). Set no |history| with it: the driver would wait for the hung host to take
  /// it.
  long long stopAnsweringSeconds = -1;

  /// Not an option: the history the driver gives the host once it runs (ANSI bytes, "\n"
  /// or "\r\n" line ends), after |historyFile|'s.
  std::string history;
};

/// The host's arguments that give |options|, each one word (quote it on a command line);
/// an option at its default is left out.
std::vector<std::string> SampleHostArguments(const SampleHostOptions& options);

/// |options| from the host's arguments (argv[1] on); false for a command line it does not
/// take, and |*help| true when it asks for the usage.
bool ParseSampleHostArguments(int argc, const char* const* argv, SampleHostOptions* options,
                              bool* help);

#endif  // MASSPROP_COMMON_SAMPLE_HOST_OPTIONS_H_
