/* A caller of massprop.dll written as a C program would be: compiled against massprop.h,
 * linked through an import library, nothing loaded by hand. It prints one line per kind,
 * "KIND BITS", BITS being the answer's IEEE 754 pattern in 16 hex digits, so that the
 * driver compares the answers of differently built callers exactly (-0.0 included).
 *
 * Usage: caller [HWND [KIND...]], in decimal; without HWND, or with 0, the window passed
 * is null. The KINDs are asked in their order (the tests give every kind of the
 * library's list, and three that answer 0.0); without them, every kind the header names
 * and 0, 7 and 4294967295. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "massprop.h"

static void PrintAnswer(HWND hwndParent, unsigned long kind) {
  double answer = GetMassProp(hwndParent, (unsigned int)kind);
  unsigned char bytes[sizeof answer];
  int i;
  memcpy(bytes, &answer, sizeof bytes);
  printf("%lu ", kind);
  for (i = (int)sizeof bytes - 1; i >= 0; --i) printf("%02x", bytes[i]);
  printf("\n");
}

int main(int argc, char** argv) {
  static const unsigned long kinds[] = {0,
                                        MASSPROP_AREA,
                                        MASSPROP_AREA_CENTROID_X,
                                        MASSPROP_FIXED_3,
                                        MASSPROP_VOLUME,
                                        MASSPROP_FIXED_5,
                                        MASSPROP_FIXED_6,
                                        7,
                                        4294967295UL};
  HWND hwndParent = NULL;
  size_t i;
  int arg;
  if (argc > 1) hwndParent = (HWND)(UINT_PTR)strtoul(argv[1], NULL, 10);
  for (arg = 2; arg < argc; ++arg) PrintAnswer(hwndParent, strtoul(argv[arg], NULL, 10));
  if (argc <= 2) {
    for (i = 0; i < sizeof kinds / sizeof kinds[0]; ++i) PrintAnswer(hwndParent, kinds[i]);
  }
  return fflush(stdout) == 0 ? 0 : 1;
}
