#include <windows.h>

// Loading and unloading do none of the library's work. Thread notifications stay on:
// callers may rely on nothing being switched off behind them.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
