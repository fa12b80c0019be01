#ifndef MASSPROP_H_
#define MASSPROP_H_

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/// One number from the host's command history, chosen by |kind|.
double WINAPI GetMassProp(HWND hwndParent, unsigned int kind);

#ifdef __cplusplus
}
#endif

#endif  /* MASSPROP_H_ */
