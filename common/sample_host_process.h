#ifndef MASSPROP_COMMON_SAMPLE_HOST_PROCESS_H_
#define MASSPROP_COMMON_SAMPLE_HOST_PROCESS_H_

#include <windows.h>

#include <string>

/// Two rounds of results, of which only the newest may answer: 12.75, -3.5 and 250 for
/// kinds 1, 2 and 4. The last "(" ends every number text, so each answer is the number
/// right after its label.
extern const char TWO_ROUND_HISTORY[];

/// How to start sample-host.exe.
struct SampleHostOptions {
  /// Title of the main frame; empty: one unique to this process and this host.
  std::string title;
  /// Title of the command bar; another than "Command" leaves the host without one.
  std::string barTitle = "Command";
  /// The command bar under the top-level "Command" window instead of the frame.
  bool floating = false;
  /// A history control of the host's own that answers only WM_GETTEXTLENGTH and
  /// WM_GETTEXT, instead of riched20's rich edit control.
  bool plainHistory = false;
  /// With |plainHistory|: the control hands its text out with the line ends it is given,
  /// a lone "\n" or "\r" too, where a rich edit control gives each as "\r\n".
  bool keepLineEnds = false;
  /// The rich edit control wraps long lines into several display lines.
  bool wrapLines = false;
  /// The history the host starts with: ANSI bytes, "\n" or "\r\n" line ends.
  std::string history;
  /// A file the host reads its first history from (--history), before |history|.
  std::string historyFile;
  /// Not 0: after each length message from another thread, before that thread's next
  /// message, the host prints a result line "... Area = N.5 (N)" (N = 1, 2, 3...) and
  /// keeps at most this many characters.
  size_t printOnLength = 0;
  /// Not empty: the pane holds a window of this system class (e.g. "Static") titled
  /// "Area = 99.5 (pane child)", ahead of the history in the window system's order.
  std::string paneChild;
  /// Top-level "Command" windows of the host that hold nothing, ahead of the others.
  int emptyCommandWindows = 0;
};

/// The sample host's file name in this program's folder: MASSPROP_SAMPLE_HOST when set
/// (the 64-bit tests' sample-host32.exe), else the host of this build's own bitness.
std::string SampleHostFile();

/// One running sample host (SampleHostFile()), started from this program's own folder,
/// and its windows.
/// Stopped by Stop() or at the latest by the destructor.
class SampleHostProcess {
 public:
  SampleHostProcess() = default;
  ~SampleHostProcess();
  SampleHostProcess(const SampleHostProcess&) = delete;
  SampleHostProcess& operator=(const SampleHostProcess&) = delete;

  /// Starts the host and waits until its windows exist and it holds |options.history|.
  /// False, with error() saying why, when it could not.
  bool Start(const SampleHostOptions& options = SampleHostOptions());

  /// Replaces the whole history with |bytes|; false when the host did not take them.
  /// A long history's control is replaced by a new window: history() follows it.
  bool SetHistory(const std::string& bytes);
  /// Adds |bytes| at the end of the history; false when the host did not take them.
  bool AppendHistory(const std::string& bytes);

  /// Arms the host to print about |size| characters more, ending in a result line
  /// "... Area = N.5 (N)", right after it answers the next length message that another
  /// thread sends its history, before that thread's next message; it grew on none before.
  /// False when the host did not answer.
  bool GrowOnNextLength(size_t size) const;

  /// Makes the host's user-interface thread stop handling messages for |ms|; returns once
  /// it has begun to, however long a loaded machine keeps the host from getting the
  /// message. False when the host did not answer.
  bool Stall(DWORD ms) const;

  /// Asks the host to close (WM_CLOSE to the frame) and waits up to |timeoutMs|, then
  /// ends it by force. True when it closed by itself.
  bool Stop(DWORD timeoutMs = 10000);

  /// The main frame: the window to pass to GetMassProp in the docked layout.
  HWND frame() const { return frame_; }
  /// The history control (the RichEdit20W window).
  HWND history() const { return history_; }
  /// The floating layout's top-level "Command" window; null when docked.
  HWND outer() const { return outer_; }
  DWORD processId() const { return processId_; }
  const std::string& title() const { return title_; }
  const std::string& error() const { return error_; }

 private:
  bool Fail(const std::string& what);
  bool FindWindows();
  bool SendCopyData(ULONG_PTR action, const std::string& bytes) const;

  HANDLE process_ = nullptr;
  DWORD processId_ = 0;
  bool floating_ = false;
  std::string barTitle_;
  HWND frame_ = nullptr;
  HWND outer_ = nullptr;
  HWND history_ = nullptr;
  std::string title_;
  std::string error_;
};

#endif  // MASSPROP_COMMON_SAMPLE_HOST_PROCESS_H_
