#include "common/windows_support.h"

#include <cstdio>

std::wstring ProgramFolder() {
  wchar_t path[4096] = {};
  // A module's path is a full one, so a backslash stands before its name.
  const DWORD n = GetModuleFileNameW(nullptr, path, 4096);
  const std::wstring full(path, n);
  return full.substr(0, full.find_last_of(L'\\') + 1);
}

std::string ProgramFolderA() {
  char path[4096] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, 4096);
  const std::string full(path, n);
  return full.substr(0, full.find_last_of('\\') + 1);
}

std::string ErrorText(DWORD error) {
  char text[512] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, text, sizeof text, nullptr);
  // The system's texts end in a period and CR LF: one line here, to go on after.
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ' ||
                   text[n - 1] == '.'))
    --n;
  char number[32];
  std::snprintf(number, sizeof number, " (error %lu)", static_cast<unsigned long>(error));
  return (n == 0 ? std::string("no system text") : std::string(text, n)) + number;
}
