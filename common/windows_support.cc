#include "common/windows_support.h"

#include <cstdio>
#include <cstring>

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

std::string ErrorText(DWORD error, const std::string& insert) {
  char text[512] = {};
  // The inserts are filled here, not by FormatMessage, which would read as many
  // arguments as the text names.
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, text, sizeof text, nullptr);
  std::string line;
  for (DWORD i = 0; i < n; ++i) {
    const bool isInsert =
        text[i] == '%' && i + 1 < n && text[i + 1] >= '1' && text[i + 1] <= '9';
    if (!isInsert) {
      line += text[i];
      continue;
    }
    ++i;
    while (i + 1 < n && text[i + 1] >= '0' && text[i + 1] <= '9') ++i;
    if (i + 1 < n && text[i + 1] == '!') {  // a printf form: "%1!d!"
      const char* end = static_cast<const char*>(std::memchr(text + i + 2, '!', n - i - 2));
      if (end != nullptr) i = static_cast<DWORD>(end - text);
    }
    if (!insert.empty()) {
      line += insert;
    } else if (!line.empty() && line.back() == ' ') {
      line.pop_back();  // no double space where the insert stood
    }
  }
  // The system's texts end in a period and CR LF: one line here, to go on after.
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' ||
                           line.back() == ' ' || line.back() == '.'))
    line.pop_back();
  char number[32];
  std::snprintf(number, sizeof number, " (error %lu)", static_cast<unsigned long>(error));
  return (line.empty() ? std::string("no system text") : line) + number;
}
