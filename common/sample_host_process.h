#ifndef MASSPROP_COMMON_SAMPLE_HOST_PROCESS_H_
#define MASSPROP_COMMON_SAMPLE_HOST_PROCESS_H_

#include <windows.h>

#include <string>

#include "common/sample_host_options.h"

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

  /// Ends a stop of |stopAnsweringSeconds| 0: a line on the host's standard input. False
  /// when there is no such stop to end.
  bool Resume();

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
  HANDLE input_ = nullptr;  // the host's standard input, for Resume()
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
