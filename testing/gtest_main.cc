// The main of every GoogleTest program of the project. Its exit status says how the run
// went, read from GoogleTest's own results rather than from its output: 1 when any test
// failed or no test was selected at all (a filter that matches nothing runs nothing, and
// must not pass), 77 when every selected test skipped (ctest's SKIP_RETURN_CODE), else 0.
// A failure always wins over a skip.
#include <gtest/gtest.h>

#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <set>

// A program ends only once every thread it started has started. 32-bit Wine crashes a
// process that exits while one of its threads is still starting (in Wine's own code,
// after the program's last line), and GoogleTest starts one of its own: the first
// assertion of a thread starts another that waits for that thread's end. The main
// thread's comes in its first test with a trace, and a program of a few fast tests ends
// a moment later, while that thread may still be starting.
namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
std::set<DWORD>* g_started = nullptr;  // threads that have started and not yet ended

// Run by each thread once it has started, before its own code, and as it ends.
void NTAPI OnThread(PVOID, DWORD reason, PVOID) {
  if (reason != DLL_THREAD_ATTACH && reason != DLL_THREAD_DETACH) return;
  AcquireSRWLockExclusive(&g_lock);
  if (g_started == nullptr) g_started = new std::set<DWORD>;
  if (reason == DLL_THREAD_ATTACH) {
    g_started->insert(GetCurrentThreadId());
  } else {
    g_started->erase(GetCurrentThreadId());
  }
  ReleaseSRWLockExclusive(&g_lock);
}

// Among the C runtime's thread callbacks, which run from .CRT$XLA to .CRT$XLZ.
extern "C" __attribute__((section(".CRT$XLM"), used))
const PIMAGE_TLS_CALLBACK massprop_on_thread = OnThread;

// True when every other thread of this process has started.
bool EveryThreadStarted() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return true;
  bool started = true;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  AcquireSRWLockShared(&g_lock);
  for (BOOL more = Thread32First(snapshot, &entry); more && started;
       more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != GetCurrentProcessId() ||
        entry.th32ThreadID == GetCurrentThreadId()) {
      continue;
    }
    started = g_started != nullptr && g_started->count(entry.th32ThreadID) != 0;
  }
  ReleaseSRWLockShared(&g_lock);
  CloseHandle(snapshot);
  return started;
}

// Waits until every thread has started; a thread that never does holds the end 5 s.
void AwaitStartingThreads() {
  for (int i = 0; i < 500 && !EveryThreadStarted(); ++i) Sleep(10);
}

}  // namespace
#else
void AwaitStartingThreads() {}
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  AwaitStartingThreads();
  if (GTEST_FLAG_GET(list_tests)) return failed;
  const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
  if (failed != 0) return 1;
  if (run.test_to_run_count() == 0) {
    std::printf("no test selected: the filter '%s' matches none of this program's\n",
                GTEST_FLAG_GET(filter).c_str());
    return 1;
  }
  if (run.skipped_test_count() == run.test_to_run_count()) return 77;
  return 0;
}
