#ifndef MASSPROP_TOOLS_MASSPROP_QUERY_LIST_HOSTS_H_
#define MASSPROP_TOOLS_MASSPROP_QUERY_LIST_HOSTS_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

/// One host on the desktop, as massprop.dll would be given it.
struct HostEntry {
  HWND window = nullptr;  ///< the handle to pass: the frame, or the floating window
  bool floating = false;  ///< a top-level "Command" window of a floating bar
  DWORD processId = 0;
  std::wstring program;      ///< the process's executable, its file name only; may be empty
  std::wstring title;        ///< the frame's title; for a floating bar its owner's
  bool hasHistory = false;   ///< a history control below the window's own bar
  bool lengthKnown = false;  ///< the control answered WM_GETTEXTLENGTH in time
  uint32_t historyLength = 0;  ///< in characters, line ends as CR LF
};

/// Every top-level window with a command bar among its children, in the window system's
/// order (the first is the one massprop-query asks without --window): a host's frame
/// with its bar docked, or the top-level "Command" window of a floating one. The history
/// control is the one massprop.dll finds under the window.
std::vector<HostEntry> ListHosts();

/// One line for a person and a script: the handle in hex first, the title last, in
/// quotes; the program and the title in |codePage|, escaped as Escaped() does.
std::string FormatHostEntry(const HostEntry& host, UINT codePage);

/// The hosts as a JSON array in UTF-8, one object a line: "window" (the handle as --list
/// writes it), "handle" (the same, a number), "layout" ("docked", "floating"),
/// "history" ("answered", "none", "unanswered"), "length" (characters; null unless
/// answered), "process", "program", "title".
std::string HostListJson(const std::vector<HostEntry>& hosts);

#endif  // MASSPROP_TOOLS_MASSPROP_QUERY_LIST_HOSTS_H_
