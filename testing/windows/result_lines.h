#ifndef MASSPROP_TESTING_WINDOWS_RESULT_LINES_H_
#define MASSPROP_TESTING_WINDOWS_RESULT_LINES_H_

#include <cstddef>
#include <ostream>
#include <string>

/// The three numbers a result block prints, each exact in binary.
struct MassProps {
  double area;
  double centroidX;
  double volume;
  bool operator==(const MassProps& o) const {
    return area == o.area && centroidX == o.centroidX && volume == o.volume;
  }
};

/// "{area, centroid x, volume}", for test messages.
std::ostream& operator<<(std::ostream& out, const MassProps& props);

/// The lines the host prints for one query, CR LF ends, e.g.
///   Command: MASSPROP / Area = 7.250 / Area Centroid = -1.500,0.5 / Volume = 96.125 (tag)
/// Each label stands less than 60 bytes before the block's "(", the only one in it.
std::string ResultLines(const MassProps& props, const std::string& tag);

/// Exactly |length| bytes of command lines without any label or "(", CR LF ends (a lone
/// byte when |length| is 1).
std::string FillerLines(std::size_t length);

#endif  // MASSPROP_TESTING_WINDOWS_RESULT_LINES_H_
