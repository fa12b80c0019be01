#ifndef MASSPROP_HOST_WINDOW_NAMES_H_
#define MASSPROP_HOST_WINDOW_NAMES_H_
// The host's window classes and title. The two "Afx:" names carry handle values of the
// host's own process, so only a host whose classes bear exactly these is found; the
// window system compares them as fixed strings.

/// The top-level window that holds a floating command bar.
constexpr char HOST_OUTER_CLASS[] = "Afx:400000:8:10011:0:0";
/// The command bar, docked in the host's main window or in the outer window.
constexpr char HOST_BAR_CLASS[] = "AfxControlBar42";
/// The command pane inside the bar.
constexpr char HOST_PANE_CLASS[] = "Afx:400000:8:10011:10:0";
/// The history control inside the pane, a Rich Edit 2.0 control.
constexpr char HOST_HISTORY_CLASS[] = "RichEdit20W";
/// The title of the outer window, the bar and the pane.
constexpr char HOST_COMMAND_TITLE[] = "Command";

#endif  // MASSPROP_HOST_WINDOW_NAMES_H_
