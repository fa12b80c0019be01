/* A caller built the way the Microsoft toolchain builds one: clang for the MSVC target,
 * linked by lld-link against massprop.lib, with no C run-time at all. It declares the
 * export itself, as callers in other languages do, and prints what answer_bits_caller.c
 * prints. */

/* The compiler marks every object that uses floating point with this symbol; the
 * run-time normally defines it. */
int _fltused = 0x9875;

typedef void* HANDLE;
typedef unsigned long DWORD;
#ifdef _WIN64
typedef unsigned __int64 ULONG_PTR;
#else
typedef unsigned long ULONG_PTR;
#endif

__declspec(dllimport) double __stdcall GetMassProp(void* hwndParent, unsigned int kind);
__declspec(dllimport) char* __stdcall GetCommandLineA(void);
__declspec(dllimport) HANDLE __stdcall GetStdHandle(DWORD which);
__declspec(dllimport) int __stdcall WriteFile(HANDLE file, const void* data, DWORD size,
                                              DWORD* written, void* overlapped);
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

#define STD_OUTPUT_HANDLE ((DWORD)-11)

/* The first argument of the command line as a decimal number; 0 when there is none. */
static unsigned long ParseWindowArgument(const char* line) {
  unsigned long value = 0;
  if (*line == '"') {
    for (++line; *line != '\0' && *line != '"'; ++line) {
    }
    if (*line == '"') ++line;
  } else {
    while (*line != '\0' && *line != ' ' && *line != '\t') ++line;
  }
  while (*line == ' ' || *line == '\t') ++line;
  for (; *line >= '0' && *line <= '9'; ++line)
    value = value * 10 + (unsigned long)(*line - '0');
  return value;
}

/* "KIND BITS\n" into |out|; yields the count of bytes written. */
static DWORD FormatAnswer(unsigned long kind, double answer, char* out) {
  static const char hex[] = "0123456789abcdef";
  union {
    double value;
    unsigned char bytes[8];
  } bits;
  char digits[10];
  DWORD n = 0;
  int count = 0, i;
  bits.value = answer;
  do {
    digits[count++] = (char)('0' + kind % 10);
    kind /= 10;
  } while (kind != 0);
  while (count > 0) out[n++] = digits[--count];
  out[n++] = ' ';
  for (i = 7; i >= 0; --i) {
    out[n++] = hex[bits.bytes[i] >> 4];
    out[n++] = hex[bits.bytes[i] & 15];
  }
  out[n++] = '\n';
  return n;
}

void __stdcall CallerMain(void) {
  static const unsigned long kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 4294967295UL};
  void* hwndParent = (void*)(ULONG_PTR)ParseWindowArgument(GetCommandLineA());
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  unsigned int failed = 0;
  unsigned int i;
  for (i = 0; i < sizeof kinds / sizeof kinds[0]; ++i) {
    char line[32];
    DWORD size =
        FormatAnswer(kinds[i], GetMassProp(hwndParent, (unsigned int)kinds[i]), line);
    DWORD written = 0;
    if (!WriteFile(out, line, size, &written, 0) || written != size) failed = 1;
  }
  ExitProcess(failed);
}
