#ifndef MASSPROP_TOOLS_SAMPLE_HOST_HISTORY_TEXT_H_
#define MASSPROP_TOOLS_SAMPLE_HOST_HISTORY_TEXT_H_

#include <string>

/// |text| with every line end ("\r\n", a lone "\n" or a lone "\r") written as "\r\n", the
/// form in which a rich edit control hands its text out.
std::string NormaliseLineEnds(const std::string& text);

#endif  // MASSPROP_TOOLS_SAMPLE_HOST_HISTORY_TEXT_H_
