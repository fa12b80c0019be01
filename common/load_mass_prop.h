#ifndef MASSPROP_COMMON_LOAD_MASS_PROP_H_
#define MASSPROP_COMMON_LOAD_MASS_PROP_H_

#include <windows.h>

#include <cstddef>

#include "include/massprop.h"

/// GetMassProp from the MASSPROP_DLL_NAME (massprop.dll, or massprop64.dll in a 64-bit
/// program) that lies in this program's own folder, never one found through the DLL
/// search path; null on failure, with a one-line reason (the path tried, the system's
/// error) in |message|.
PFN_GETMASSPROP LoadMassPropBesideProgram(char* message, size_t messageCapacity);

#endif  // MASSPROP_COMMON_LOAD_MASS_PROP_H_
