#ifndef MASSPROP_TESTING_WINDOWS_OWN_PROCESS_HOST_H_
#define MASSPROP_TESTING_WINDOWS_OWN_PROCESS_HOST_H_

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

/// A host in this process, on a thread of its own: a frame with the command bar, its pane
/// and a rich edit control holding |history|. Its thread can be stalled, made to hold a
/// text message back, or made to send to a window of another thread while it answers.
class OwnProcessHost {
 public:
  explicit OwnProcessHost(const std::string& history);
  ~OwnProcessHost();
  OwnProcessHost(const OwnProcessHost&) = delete;
  OwnProcessHost& operator=(const OwnProcessHost&) = delete;

  /// The window to pass to GetMassProp; null when the host could not be made.
  HWND frame() const { return frame_; }
  HWND history() const { return history_; }
  /// The host's thread stops handling messages for |ms|; returns once it has begun to.
  bool Stall(DWORD ms) const;
  /// The next WM_GETTEXT that another thread sends waits |ms| before it is answered.
  void HoldNextText(DWORD ms) { holdNextTextMs_ = ms; }
  /// Before it answers a length message of another thread, the host's thread sends
  /// WM_APP to |hwnd| (null: to none), as a host that talks back to its caller does.
  void SendOnLength(HWND hwnd) { sendOnLength_ = hwnd; }
  /// Before it answers the next text message of another thread, the host's thread sends
  /// WM_APP to |hwnd| and waits for its answer, as a subclass or a hook that reports to
  /// another thread does; once.
  void SendOnNextText(HWND hwnd) { sendOnNextText_ = hwnd; }
  /// WM_GETTEXTLENGTH answers |chars| instead of the text's length (0: the text's), as a
  /// control with a history longer than any copy, or one that lies, does.
  void ReportLength(LRESULT chars) { reportedLength_ = chars; }

 private:
  static LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK HistoryProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Run();

  std::string historyText_;
  HANDLE ready_ = nullptr;
  HWND frame_ = nullptr;
  HWND history_ = nullptr;
  WNDPROC richEditProc_ = nullptr;
  std::atomic<DWORD> holdNextTextMs_{0};
  std::atomic<HWND> sendOnLength_{nullptr};
  std::atomic<HWND> sendOnNextText_{nullptr};
  std::atomic<LRESULT> reportedLength_{0};
  std::thread thread_;
};

#endif  // MASSPROP_TESTING_WINDOWS_OWN_PROCESS_HOST_H_
