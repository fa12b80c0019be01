/*
 * Rewrites line ends in one forward pass, copying other bytes unchanged.
 */
#include "tools/sample-host/history_text.h"

std::string NormaliseLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      // Consumes the pair's "\n" too; otherwise "a\r\nb" would gain a second line end.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}
