#include "tools/massprop-query/command_line.h"

namespace {

// Digit values by plain byte ranges: no <cctype>, whose answers follow the locale.
int DigitValue(char c, uint32_t base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (base == 16 && c >= 'a' && c <= 'f') value = c - 'a' + 10;
  else if (base == 16 && c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value;
}

// Digits only, at least one, and a value that fits 32 bits; checked before each step so
// that nothing wraps.
bool ParseUnsigned32(const char* text, uint32_t base, uint32_t* result) {
  if (text == nullptr || *text == '\0') return false;
  uint64_t value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const int digit = DigitValue(*p, base);
    if (digit < 0) return false;
    value = value * base + static_cast<uint32_t>(digit);
    if (value > UINT32_MAX) return false;
  }
  *result = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

bool ParseKind(const char* text, uint32_t* kind) { return ParseUnsigned32(text, 10, kind); }

bool ParseWindowHandle(const char* text, uint32_t* handle) {
  if (text == nullptr) return false;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return ParseUnsigned32(text + 2, 16, handle);
  return ParseUnsigned32(text, 10, handle);
}
