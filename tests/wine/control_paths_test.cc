// One control, every path: a history control of the calling thread, of another thread of
// the caller's process and of another process, each answering as one behaviour of
// testing/windows/contrary_host.h says, gives one answer and one last error on all three,
// through an ANSI and a Unicode window procedure alike.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <thread>

#include "common/windows_support.h"
#include "testing/windows/contrary_host.h"
#include "testing/windows/mass_prop_library.h"

namespace {

struct Expected {
  double answer;
  DWORD lastError;
};

Expected ExpectedOf(Contrary behaviour) {
  switch (behaviour) {
    case Contrary::kAnswers:
    case Contrary::kReportsZero:
    case Contrary::kReportsOne:
    case Contrary::kGoesAfterText:
    case Contrary::kZeroByteInside:
    case Contrary::kPrintsBetween:
      return {12.5, ERROR_SUCCESS};
    case Contrary::kGoesOnLength:
    case Contrary::kGoesBeforeText:
      return {0.0, ERROR_INVALID_WINDOW_HANDLE};
    case Contrary::kCountPastBuffer:
    case Contrary::kNegativeCount:
    case Contrary::kFillsEveryBuffer:
      return {0.0, ERROR_BAD_LENGTH};
  }
  return {-1.0, 0xBEEF};
}

// contrary-host.exe, from this program's folder, until the object goes.
class ContraryHostProcess {
 public:
  explicit ContraryHostProcess(bool desktop) {
    char event[64];
    std::snprintf(event, sizeof event, "MassPropContraryReady%lu",
                  static_cast<unsigned long>(GetCurrentProcessId()));
    const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, event);
    std::string command = "\"" + ProgramFolderA() + "contrary-host.exe\" " + event;
    if (desktop) command += " --desktop";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // Wine's start of a program fails now and then under a heavy load with
    // ERROR_INTERNAL_ERROR, and a start may take a minute there.
    bool created = false;
    for (int attempt = 0; ready != nullptr && !created && attempt < 3; ++attempt) {
      std::string line = command;  // CreateProcessA may write into it
      created = CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process_) != 0;
      if (!created && GetLastError() != ERROR_INTERNAL_ERROR) break;
    }
    if (created) {
      const HANDLE both[] = {ready, process_.hProcess};
      started_ = WaitForMultipleObjects(2, both, FALSE, 180000) == WAIT_OBJECT_0;
    }
    if (ready != nullptr) CloseHandle(ready);
  }
  ~ContraryHostProcess() {
    if (process_.hProcess == nullptr) return;
    PostThreadMessageA(process_.dwThreadId, WM_QUIT, 0, 0);
    if (WaitForSingleObject(process_.hProcess, 20000) != WAIT_OBJECT_0) {
      TerminateProcess(process_.hProcess, 1);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  ContraryHostProcess(const ContraryHostProcess&) = delete;
  ContraryHostProcess& operator=(const ContraryHostProcess&) = delete;
  bool started() const { return started_; }
  DWORD processId() const { return process_.dwProcessId; }

 private:
  PROCESS_INFORMATION process_ = {};
  bool started_ = false;
};

// The contrary hosts on a thread of this process, which handles messages until the
// object goes.
class ContraryHostThread {
 public:
  ContraryHostThread() {
    const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, ready] {
      threadId_ = GetCurrentThreadId();
      for (const Contrary behaviour : CONTRARY_BEHAVIOURS) {
        for (const bool unicode : {false, true}) {
          made_ = made_ && MakeContraryHost(behaviour, unicode) != nullptr;
        }
      }
      MSG msg;
      PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue, for WM_QUIT
      SetEvent(ready);
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    });
    // Windows take a while to make on a loaded machine.
    if (WaitForSingleObject(ready, 180000) != WAIT_OBJECT_0) made_ = false;
    CloseHandle(ready);
  }
  ~ContraryHostThread() {
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  ContraryHostThread(const ContraryHostThread&) = delete;
  ContraryHostThread& operator=(const ContraryHostThread&) = delete;
  bool made() const { return made_; }

 private:
  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  std::atomic<bool> made_{true};
};

HWND FrameOf(DWORD processId, Contrary behaviour, bool unicode) {
  char title[64];
  ContraryTitle(processId, behaviour, unicode, title);
  return FindWindowA("MassPropContraryFrame", title);
}

TEST(ControlPathsTest, EachBehaviourAnswersAlikeOnEveryPath) {
  MassPropLibrary library;
  ASSERT_TRUE(library.loaded());
  const auto ask = [&library](HWND frame, const std::string& where, Contrary behaviour) {
    SCOPED_TRACE(where);
    const Expected expected = ExpectedOf(behaviour);
    SetLastError(0xBEEF);
    const double answer = library(frame, 1);
    const DWORD lastError = GetLastError();
    EXPECT_EQ(answer, expected.answer);
    EXPECT_EQ(lastError, expected.lastError) << ErrorText(lastError);
  };
  {
    const ContraryHostProcess otherProcess(false);
    ASSERT_TRUE(otherProcess.started());
    for (const Contrary behaviour : CONTRARY_BEHAVIOURS) {
      for (const bool unicode : {false, true}) {
        const HWND frame = FrameOf(otherProcess.processId(), behaviour, unicode);
        ASSERT_NE(frame, nullptr);
        ask(frame,
            std::string(ContraryName(behaviour)) + (unicode ? ", Unicode" : ", ANSI") +
                ", another process",
            behaviour);
      }
    }
  }
  {
    const ContraryHostThread ownThread;
    ASSERT_TRUE(ownThread.made());
    for (const Contrary behaviour : CONTRARY_BEHAVIOURS) {
      for (const bool unicode : {false, true}) {
        ask(FrameOf(GetCurrentProcessId(), behaviour, unicode),
            std::string(ContraryName(behaviour)) + (unicode ? ", Unicode" : ", ANSI") +
                ", another thread of the caller",
            behaviour);
      }
    }
  }
  for (const Contrary behaviour : CONTRARY_BEHAVIOURS) {
    for (const bool unicode : {false, true}) {
      const HWND frame = MakeContraryHost(behaviour, unicode);
      ASSERT_NE(frame, nullptr);
      ask(frame,
          std::string(ContraryName(behaviour)) + (unicode ? ", Unicode" : ", ANSI") +
              ", the calling thread",
          behaviour);
      DestroyWindow(frame);
    }
  }
}

// Under Wine a null parent's search lists the message-only windows too, any program's: a
// "Command" bar of another program among them, ahead of a floating host, is passed over.
TEST(ControlPathsTest, NullWindowPassesOverAMessageOnlyBar) {
  MassPropLibrary library;
  ASSERT_TRUE(library.loaded());
  const ContraryHostProcess host(true);
  ASSERT_TRUE(host.started());
  SetLastError(0xBEEF);
  const double answer = library(nullptr, 1);
  const DWORD lastError = GetLastError();
  EXPECT_EQ(answer, 44.5);
  EXPECT_EQ(lastError, static_cast<DWORD>(ERROR_SUCCESS)) << ErrorText(lastError);
  // A 64-bit value whose low half is zero names no window: not what null finds.
  if (sizeof(HWND) == 8) {
    for (const unsigned long long value : {0x100000000ull, 0xFFFFFFFF00000000ull}) {
      SCOPED_TRACE(value);
      SetLastError(0xBEEF);
      const double none = library(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(value)), 1);
      const DWORD code = GetLastError();
      EXPECT_EQ(none, 0.0);
      EXPECT_EQ(code, static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << ErrorText(code);
    }
  }
}

}  // namespace
