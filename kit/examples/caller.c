/* caller.c: the newest area, centroid and volume of a running host, through the import
 * library. The host is found as massprop-query --list finds it, a top-level window with
 * a "Command" bar among its children: with no argument the first one, with a text the
 * first whose title contains it, with a handle as --list prints it that window:
 *   caller      caller Drawing1      caller 0x001C002C */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "massprop.h"

/* The first host whose title contains |text| ("" for any). A floating bar's window
 * takes its owner's title, the host's main window's. */
static HWND FindHost(const char* text) {
  HWND window = NULL;
  char title[512];
  while ((window = FindWindowExA(NULL, window, NULL, NULL)) != NULL) {
    HWND owner = GetWindow(window, GW_OWNER);
    if (FindWindowExA(window, NULL, "AfxControlBar42", "Command") == NULL) continue;
    GetWindowTextA(owner != NULL ? owner : window, title, sizeof title);
    if (strstr(title, text) != NULL) return window;
  }
  return NULL;
}

int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : "";
  HWND host;
  if (argc > 2) {
    fprintf(stderr, "usage: caller [TITLE | 0xHANDLE]\n");
    return 2;
  }
  if (strncmp(name, "0x", 2) == 0) {
    host = (HWND)(UINT_PTR)strtoul(name, NULL, 16);
  } else {
    host = FindHost(name);
  }
  if (host == NULL || !IsWindow(host)) {
    fprintf(stderr, "no window \"%s\" with a \"Command\" bar\n", name);
    return 1;
  }
  printf("area       %.17g\n", GetMassProp(host, MASSPROP_AREA));
  printf("centroid x %.17g\n", GetMassProp(host, MASSPROP_AREA_CENTROID_X));
  printf("volume     %.17g\n", GetMassProp(host, MASSPROP_VOLUME));
  return 0;
}
