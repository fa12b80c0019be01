#ifndef MASSPROP_TOOLS_MASSPROP_QUERY_LOAD_MASS_PROP_H_
#define MASSPROP_TOOLS_MASSPROP_QUERY_LOAD_MASS_PROP_H_

#include <windows.h>

#include <cstddef>

/// The library's export, as its callers declare it.
using GetMassPropFunction = double(WINAPI*)(HWND hwndParent, unsigned int kind);

/// GetMassProp from the massprop.dll that lies in this program's own folder, never one
/// found through the DLL search path; null on failure, with a one-line reason (the path
/// tried, the system's error) in |message|.
GetMassPropFunction LoadMassPropBesideProgram(char* message, size_t messageCapacity);

#endif  // MASSPROP_TOOLS_MASSPROP_QUERY_LOAD_MASS_PROP_H_
