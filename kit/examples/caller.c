/* caller.c: the newest area, centroid and volume of a running host, through the import
 * library. The host is found by the title of its main window, the kit's sample host's
 * by default, or by the handle massprop-query --list prints:
 *   caller      caller "Drawing1"      caller 0x001C002C */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "massprop.h"

int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : "MassProp Sample Host";
  HWND host;
  if (argc > 2) {
    fprintf(stderr, "usage: caller [TITLE | 0xHANDLE]\n");
    return 2;
  }
  if (strncmp(name, "0x", 2) == 0) {
    host = (HWND)(UINT_PTR)strtoul(name, NULL, 16);
  } else {
    host = FindWindowA(NULL, name);
  }
  if (host == NULL || !IsWindow(host)) {
    fprintf(stderr, "no window \"%s\"\n", name);
    return 1;
  }
  printf("area       %.17g\n", GetMassProp(host, MASSPROP_AREA));
  printf("centroid x %.17g\n", GetMassProp(host, MASSPROP_AREA_CENTROID_X));
  printf("volume     %.17g\n", GetMassProp(host, MASSPROP_VOLUME));
  return 0;
}
