// contrary-host.exe: the contrary controls of testing/windows/contrary_host.h in a process
// of their own, for the tests that read them from another process.
//
//   contrary-host EVENT            one docked host per behaviour and procedure form
//   contrary-host EVENT --desktop  a message-only "Command" bar and a floating host
//
// Sets the named event once every window exists, then handles messages until WM_QUIT
// comes to its thread. Exit status 0, or 2 when a window could not be made.

#include <windows.h>

#include <cstring>
#include <initializer_list>

#include "testing/windows/contrary_host.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const bool desktop = argc > 2 && std::strcmp(argv[2], "--desktop") == 0;
  if (desktop) {
    if (MakeMessageOnlyBarAndFloatingHost() == nullptr) return 2;
  } else {
    for (const Contrary behaviour : CONTRARY_BEHAVIOURS) {
      for (const bool unicode : {false, true}) {
        if (MakeContraryHost(behaviour, unicode) == nullptr) return 2;
      }
    }
  }
  const HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]);
  if (ready == nullptr) return 2;
  SetEvent(ready);
  CloseHandle(ready);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}
