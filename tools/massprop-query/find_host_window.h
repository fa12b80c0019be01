#ifndef MASSPROP_TOOLS_MASSPROP_QUERY_FIND_HOST_WINDOW_H_
#define MASSPROP_TOOLS_MASSPROP_QUERY_FIND_HOST_WINDOW_H_

#include <windows.h>

/// The first top-level window, in the window system's order, that has a direct child of
/// class "AfxControlBar42" titled "Command": a host's frame with its command bar docked,
/// or the top-level window of a floating one. Null when there is none.
HWND FindHostWindow();

#endif  // MASSPROP_TOOLS_MASSPROP_QUERY_FIND_HOST_WINDOW_H_
