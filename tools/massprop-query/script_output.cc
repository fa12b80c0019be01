#include "tools/massprop-query/script_output.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

std::string Unicode(unsigned unit) {
  char text[8];
  std::snprintf(text, sizeof text, "\\u%04X", unit);
  return text;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The character at |*at|: one unit, or a surrogate pair; |*at| moves past it.
std::wstring_view NextCharacter(std::wstring_view text, size_t* at) {
  const size_t start = *at;
  const bool pair = IsHighSurrogate(text[start]) && start + 1 < text.size() &&
                    IsLowSurrogate(text[start + 1]);
  *at += pair ? 2 : 1;
  return text.substr(start, *at - start);
}

// The escapes JSON has a short form for; empty for the others.
std::string ShortEscape(wchar_t c) {
  switch (c) {
    case L'"':
      return "\\\"";
    case L'\\':
      return "\\\\";
    case L'\t':
      return "\\t";
    case L'\r':
      return "\\r";
    case L'\n':
      return "\\n";
    default:
      return std::string();
  }
}

// |character| in |codePage|; empty when the code page lacks it (or it is an unpaired
// surrogate), rather than the best-fit look-alike or the default character.
std::string Encode(std::wstring_view character, UINT codePage) {
  char bytes[16] = {};
  BOOL usedDefault = FALSE;
  const bool utf8 = codePage == CP_UTF8;
  // For UTF-8 the flags must be 0 and there is no default character; an unpaired
  // surrogate fails outright there.
  const int n =
      WideCharToMultiByte(codePage, utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS,
                          character.data(), static_cast<int>(character.size()), bytes,
                          sizeof bytes, nullptr, utf8 ? nullptr : &usedDefault);
  if (n <= 0 || usedDefault) return std::string();
  return std::string(bytes, static_cast<size_t>(n));
}

}  // namespace

std::string HandleText(HWND hwnd) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd)));
  return text;
}

std::string ShortestNumber(double value) {
  char text[64];
  // Without a precision to_chars gives the shortest form that round-trips, in the C
  // locale's spelling.
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  // "-0" reads back as the integer 0 in readers that keep integers apart (Python's json
  // among them), and the sign is lost; "-0.0" is a double everywhere.
  if (value == 0.0 && std::signbit(value)) return "-0.0";
  return ShortestNumber(value);
}

namespace {

// Quotes, backslashes and the controls escaped, the rest in |codePage|; a control with
// no short escape, or a character the code page lacks, as \uXXXX for each of its UTF-16
// units, which JSON reads too. JSON takes DEL as it stands; a console does not.
std::string EscapeText(std::wstring_view text, UINT codePage, bool escapeDelete) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const std::wstring_view character = NextCharacter(text, &at);
    const wchar_t first = character[0];
    const std::string shortForm = ShortEscape(first);
    if (!shortForm.empty()) {
      out += shortForm;
      continue;
    }
    const bool control = first < 0x20 || (escapeDelete && first == 0x7F);
    const std::string bytes = control ? std::string() : Encode(character, codePage);
    if (!bytes.empty()) {
      out += bytes;
      continue;
    }
    for (const wchar_t unit : character) out += Unicode(unit);
  }
  return out;
}

}  // namespace

std::string JsonString(std::wstring_view text) {
  return "\"" + EscapeText(text, CP_UTF8, false) + "\"";
}

std::string Escaped(std::wstring_view text, UINT codePage) {
  return EscapeText(text, codePage, true);
}

UINT OutputCodePage() {
  const UINT console = GetConsoleOutputCP();
  return console != 0 ? console : CP_UTF8;
}
