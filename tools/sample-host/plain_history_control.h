#ifndef MASSPROP_TOOLS_SAMPLE_HOST_PLAIN_HISTORY_CONTROL_H_
#define MASSPROP_TOOLS_SAMPLE_HOST_PLAIN_HISTORY_CONTROL_H_

#include <windows.h>

#include <string>

/// Registers, for this program only, a window class named "RichEdit20W" whose windows
/// answer WM_GETTEXTLENGTH and WM_GETTEXT from a byte buffer and nothing else (no edit or
/// line messages). False when the class cannot be registered.
bool RegisterPlainHistoryClass(HINSTANCE instance);

/// Makes |text| (ANSI bytes, CR LF line ends) the text of a window of that class.
void SetPlainHistoryText(HWND hwnd, const std::string& text);

#endif  // MASSPROP_TOOLS_SAMPLE_HOST_PLAIN_HISTORY_CONTROL_H_
