#include "tools/massprop-query/load_mass_prop.h"

#include <cstdio>
#include <cwchar>

namespace {

constexpr DWORD kPathCapacity = 4096;

// "what: path: system text (error N)", the path in the ANSI code page for the console.
void Describe(char* message, size_t capacity, const char* what, const wchar_t* path,
              DWORD error) {
  char pathText[kPathCapacity] = {};
  // WideCharToMultiByte: -1 converts through the terminating zero; 0 on failure, when
  // the buffer is left as it was (all zero).
  WideCharToMultiByte(CP_ACP, 0, path, -1, pathText, sizeof pathText - 1, nullptr, nullptr);
  char systemText[256] = {};
  // FormatMessageA: the count written without the zero, 0 when the code has no text.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, systemText, sizeof systemText, nullptr);
  while (n > 0 && (systemText[n - 1] == '\r' || systemText[n - 1] == '\n' ||
                   systemText[n - 1] == ' ' || systemText[n - 1] == '.'))
    systemText[--n] = '\0';
  std::snprintf(message, capacity, "%s %s: %s (error %lu)", what, pathText,
                n > 0 ? systemText : "no system text", static_cast<unsigned long>(error));
}

}  // namespace

PFN_GETMASSPROP LoadMassPropBesideProgram(char* message, size_t messageCapacity) {
  wchar_t path[kPathCapacity] = {};
  // GetModuleFileNameW: the count copied without the zero; 0 on failure; the capacity
  // itself when the path was cut, so a full buffer means the path is unusable.
  const DWORD length = GetModuleFileNameW(nullptr, path, kPathCapacity);
  if (length == 0 || length >= kPathCapacity) {
    std::snprintf(message, messageCapacity, "cannot find this program's own path (error %lu)",
                  static_cast<unsigned long>(GetLastError()));
    return nullptr;
  }
  // The module path is always a full path, so it holds a backslash before the name.
  wchar_t* folderEnd = std::wcsrchr(path, L'\\');
  const wchar_t kName[] = L"" MASSPROP_DLL_NAME;
  if (folderEnd == nullptr || static_cast<size_t>(folderEnd + 1 - path) +
                                      sizeof kName / sizeof kName[0] > kPathCapacity) {
    std::snprintf(message, messageCapacity, "cannot place " MASSPROP_DLL_NAME " beside this program");
    return nullptr;
  }
  std::wcscpy(folderEnd + 1, kName);

  // A batch file must never stop at a loader dialog: failures come back as error codes.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // LoadLibraryW with a full path loads that file and no other; null on failure.
  const HMODULE module = LoadLibraryW(path);
  if (module == nullptr) {
    Describe(message, messageCapacity, "cannot load", path, GetLastError());
    return nullptr;
  }
  // GetProcAddress: null when the module has no export of that name.
  const FARPROC proc = GetProcAddress(module, "GetMassProp");
  if (proc == nullptr) {
    Describe(message, messageCapacity, "no GetMassProp in", path, GetLastError());
    FreeLibrary(module);
    return nullptr;
  }
  // The module stays loaded for the program's lifetime.
  return reinterpret_cast<PFN_GETMASSPROP>(reinterpret_cast<void*>(proc));
}
