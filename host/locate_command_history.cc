#include "host/locate_command_history.h"

HWND LocateCommandHistory(HWND) { return nullptr; }
