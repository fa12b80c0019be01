#ifndef MASSPROP_TOOLS_MASSPROP_QUERY_SCRIPT_OUTPUT_H_
#define MASSPROP_TOOLS_MASSPROP_QUERY_SCRIPT_OUTPUT_H_

#include <windows.h>

#include <string>
#include <string_view>

/// |hwnd| as the tool writes a window handle and --window takes it: "0x" and 8 hex digits
/// (window handles have 32 significant bits, also in a 64-bit process).
std::string HandleText(HWND hwnd);

/// |value| in the shortest decimal form that reads back to the same double, "." as the
/// decimal point whatever the locale: "0.1", "-0", "1e+300", "inf", "nan".
std::string ShortestNumber(double value);

/// |value| as a JSON number in its shortest form, but "-0.0" for a negative zero, whose
/// sign "-0" loses in readers that take it for an integer; null when it is infinite or
/// not a number, which JSON cannot write.
std::string JsonNumber(double value);

/// |text| (UTF-16, unpaired surrogates allowed) as a JSON string in UTF-8, quotes
/// included: '"', '\\' and the control characters escaped, an unpaired surrogate as \uXXXX.
std::string JsonString(std::wstring_view text);

/// |text| in code page |codePage| (CP_UTF8 allowed) for a person and a script to read
/// back: '"' and '\\' escaped with a backslash, tab, CR and LF as \t, \r, \n, other
/// control characters and every character the code page lacks as \uXXXX (a pair of them
/// beyond the first plane), as in JSON.
std::string Escaped(std::wstring_view text, UINT codePage);

/// The code page a program's text output should be in: the console's output code page
/// while the process has a console, whether or not the output goes to it (cmd's "for /f"
/// and PowerShell read a program's output in it); UTF-8 when there is no console.
UINT OutputCodePage();

#endif  // MASSPROP_TOOLS_MASSPROP_QUERY_SCRIPT_OUTPUT_H_
