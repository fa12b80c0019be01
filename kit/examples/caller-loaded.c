/* caller-loaded.c: the same without an import library: massprop.dll (massprop64.dll)
 * loaded at run time by its full path, from this program's own folder.
 *   caller-loaded      caller-loaded "Drawing1"      caller-loaded 0x001C002C */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "massprop.h"

int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : "MassProp Sample Host";
  char path[MAX_PATH];
  char* file;
  DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
  HMODULE library;
  PFN_GETMASSPROP getMassProp;
  HWND host;
  if (argc > 2) {
    fprintf(stderr, "usage: caller-loaded [TITLE | 0xHANDLE]\n");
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
  file = strrchr(path, '\\');
  if (length == 0 || length >= MAX_PATH || file == NULL ||
      (size_t)(file + 1 - path) + sizeof MASSPROP_DLL_NAME > MAX_PATH) {
    fprintf(stderr, "cannot tell this program's folder\n");
    return 1;
  }
  strcpy(file + 1, MASSPROP_DLL_NAME);
  library = LoadLibraryA(path);
  /* The cast through void (*)(void) keeps GCC's -Wcast-function-type quiet. */
  getMassProp = library ? (PFN_GETMASSPROP)(void (*)(void))GetProcAddress(library, "GetMassProp")
                        : NULL;
  if (getMassProp == NULL) {
    fprintf(stderr, "cannot load %s (error %lu)\n", path, (unsigned long)GetLastError());
    return 1;
  }
  printf("area       %.17g\n", getMassProp(host, MASSPROP_AREA));
  printf("centroid x %.17g\n", getMassProp(host, MASSPROP_AREA_CENTROID_X));
  printf("volume     %.17g\n", getMassProp(host, MASSPROP_VOLUME));
  return 0;
}
