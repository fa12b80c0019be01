#ifndef MASSPROP_TESTS_STANDIN_WINDOWS_H_
#define MASSPROP_TESTS_STANDIN_WINDOWS_H_
// Placeholder: the stand-in of the user32 functions the library uses.
struct HWND__;
typedef HWND__* HWND;
#define WINAPI
#endif
