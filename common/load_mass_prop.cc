#include "common/load_mass_prop.h"

#include <cstdio>
#include <string>

#include "common/windows_support.h"

namespace {

// "what path: system text (error N)", the path in the ANSI code page for the console.
void Describe(char* message, size_t capacity, const char* what, const std::wstring& path,
              DWORD error) {
  char pathText[4096] = {};
  // On failure the buffer is left as it was, all zero.
  WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, pathText, sizeof pathText - 1, nullptr,
                      nullptr);
  const std::string name(pathText);
  std::snprintf(message, capacity, "%s %s: %s", what, pathText,
                ErrorText(error, name.substr(name.find_last_of('\\') + 1)).c_str());
}

}  // namespace

PFN_GETMASSPROP LoadMassPropBesideProgram(char* message, size_t messageCapacity) {
  const std::wstring folder = ProgramFolder();
  if (folder.empty()) {
    std::snprintf(message, messageCapacity,
                  "cannot find this program's own path (error %lu)",
                  static_cast<unsigned long>(GetLastError()));
    return nullptr;
  }
  const std::wstring path = folder + L"" MASSPROP_DLL_NAME;

  // A batch file must never stop at a loader dialog: failures come back as error codes.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // A full path loads that file and no other.
  const HMODULE module = LoadLibraryW(path.c_str());
  if (module == nullptr) {
    Describe(message, messageCapacity, "cannot load", path, GetLastError());
    return nullptr;
  }
  const FARPROC proc = GetProcAddress(module, "GetMassProp");
  if (proc == nullptr) {
    Describe(message, messageCapacity, "no GetMassProp in", path, GetLastError());
    FreeLibrary(module);
    return nullptr;
  }
  // The module stays loaded for the program's lifetime.
  return reinterpret_cast<PFN_GETMASSPROP>(reinterpret_cast<void*>(proc));
}
