#ifndef MASSPROP_HOST_LOCATE_COMMAND_HISTORY_H_
#define MASSPROP_HOST_LOCATE_COMMAND_HISTORY_H_

#include <windows.h>

/// The host's command-history control: found under |hwndParent| (docked command bar) or
/// else under the host's top-level "Command" window (floating bar); null when neither
/// holds one. Only a null |hwndParent| searches among all top-level windows.
HWND LocateCommandHistory(HWND hwndParent);

#endif  // MASSPROP_HOST_LOCATE_COMMAND_HISTORY_H_
