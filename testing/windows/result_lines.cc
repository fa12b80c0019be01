/*
 * Builds history text for tests: result blocks from given numbers, and filler of an exact size.
 */
#include "testing/windows/result_lines.h"

#include <cstdio>

std::string ResultLines(const MassProps& props, const std::string& tag) {
  char text[256];
  std::snprintf(text, sizeof text,
                "Command: MASSPROP\r\nArea = %.3f\r\nArea Centroid = %.3f,0.5\r\n"
                "Volume = %.3f (%s)\r\n",
                props.area, props.centroidX, props.volume, tag.c_str());
  return text;
}

std::string FillerLines(std::size_t length) {
  static const std::string kLine = "Command: REDRAW\r\nRegenerating model.\r\n";
  std::string out;
  out.reserve(length);
  while (length - out.size() >= kLine.size() + 2) out += kLine;
  // The loop stops while at least 2 bytes remain, unless |length| itself was smaller, so the
  // closing CR LF fits: 100 takes two rounds of 38 and leaves 24, which become 22 dots and the
  // break.
  const std::size_t rest = length - out.size();
  if (rest >= 2) {
    out.append(rest - 2, '.');
    out += "\r\n";
  } else if (rest == 1) {
    out += '.';
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const MassProps& props) {
  return out << "{" << props.area << ", " << props.centroidX << ", " << props.volume << "}";
}
