/* caller.c: the newest area, centroid and volume of a running host, through the import
 * library. The host is found as massprop-query --list finds it, a top-level window with
 * a "Command" bar among its children: with no argument (or "") the first one, with a
 * text the first whose title contains it, with a handle as --list prints it that window:
 *   caller      caller Drawing1      caller 0x001C002C
 * After the window, kinds to ask instead of 1, 2 and 4; a handle is passed as it is, one
 * that names no window too, and 0 passes the null window, so that every last error can
 * be seen:
 *   caller "" 7          87, no such kind
 *   caller 0x00000001 1  1400, no window (a handle of a closed one alike)
 *   caller 0 1           1400 beside a docked host: null finds only a floating bar */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "massprop.h"

/* What FindHost looks for, and the host it found. */
struct Search {
  const char* text;
  HWND found;
};

/* EnumWindows's callback: stops at the first host whose title contains the text. A
 * floating bar's window takes its owner's title, the host's main window's. */
static BOOL CALLBACK IsHost(HWND window, LPARAM lParam) {
  struct Search* search = (struct Search*)lParam;
  HWND owner = GetWindow(window, GW_OWNER);
  char title[512];
  if (FindWindowExA(window, NULL, "AfxControlBar42", "Command") == NULL) return TRUE;
  GetWindowTextA(owner != NULL ? owner : window, title, sizeof title);
  if (strstr(title, search->text) == NULL) return TRUE;
  search->found = window;
  return FALSE;
}

/* The first host whose title contains |text| ("" for any), or NULL. */
static HWND FindHost(const char* text) {
  struct Search search;
  search.text = text;
  search.found = NULL;
  /* EnumWindows takes the windows as they are when it starts: a walk with FindWindowEx
   * loses its place when a window it stands on goes away meanwhile. */
  EnumWindows(IsHost, (LPARAM)&search);
  return search.found;
}

/* Prints one answer, and for a 0.0 that is no answer why: GetMassProp leaves the
 * thread's last error 0 for a real value, another code, with the system's text for it,
 * otherwise. */
static void PrintAnswer(const char* what, HWND host, unsigned int kind) {
  double answer = GetMassProp(host, kind);
  DWORD code = GetLastError(); /* at once, before any other call can change it */
  char text[256];
  DWORD length;
  if (code == ERROR_SUCCESS) {
    printf("%s %.17g\n", what, answer);
    return;
  }
  length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
                          code, 0, text, sizeof text, NULL);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  printf("%s %.17g (error %lu: %.*s)\n", what, answer, (unsigned long)code, (int)length,
         text);
}

int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : "";
  HWND host;
  int i;
  if (strcmp(name, "0") == 0) {
    host = NULL;
  } else if (strncmp(name, "0x", 2) == 0 || strncmp(name, "0X", 2) == 0) {
    host = (HWND)(UINT_PTR)strtoul(name, NULL, 16);
  } else {
    host = FindHost(name);
    if (host == NULL) {
      fprintf(stderr, "no window \"%s\" with a \"Command\" bar\n", name);
      return 1;
    }
  }
  if (argc <= 2) {
    PrintAnswer("area      ", host, MASSPROP_AREA);
    PrintAnswer("centroid x", host, MASSPROP_AREA_CENTROID_X);
    PrintAnswer("volume    ", host, MASSPROP_VOLUME);
    return 0;
  }
  for (i = 2; i < argc; ++i) {
    char* end;
    unsigned long kind = strtoul(argv[i], &end, 0);
    char what[32];
    if (*argv[i] == '\0' || *end != '\0' || kind > 0xFFFFFFFFul) {
      fprintf(stderr, "usage: caller [TITLE | 0xHANDLE | 0] [KIND...]\n");
      return 2;
    }
    sprintf(what, "kind %lu", kind);
    PrintAnswer(what, host, (unsigned int)kind);
  }
  return 0;
}
