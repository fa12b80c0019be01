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

/* Past the program's name at the start of the command line. */
static const char* SkipProgramName(const char* line) {
  if (*line == '"') {
    for (++line; *line != '\0' && *line != '"'; ++line) {
    }
    if (*line == '"') ++line;
  } else {
    while (*line != '\0' && *line != ' ' && *line != '\t') ++line;
  }
  return line;
}

/* The next argument at |*line| as a decimal number, |*line| moved past it; 0 when there
 * is none, and then |*found| is 0. */
static unsigned long ParseNumberArgument(const char** line, int* found) {
  unsigned long value = 0;
  const char* p = *line;
  while (*p == ' ' || *p == '\t') ++p;
  *found = *p >= '0' && *p <= '9';
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + (unsigned long)(*p - '0');
  *line = p;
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

/* One "KIND BITS" line; 1 when it could not be written. */
static unsigned int PrintAnswer(HANDLE out, void* hwndParent, unsigned long kind) {
  char line[32];
  DWORD size = FormatAnswer(kind, GetMassProp(hwndParent, (unsigned int)kind), line);
  DWORD written = 0;
  return (unsigned int)(!WriteFile(out, line, size, &written, 0) || written != size);
}

/* As caller.c: [HWND [KIND...]], the kinds given or, without them, its own. */
void __stdcall CallerMain(void) {
  static const unsigned long kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 4294967295UL};
  const char* line = SkipProgramName(GetCommandLineA());
  int found = 0;
  void* hwndParent = (void*)(ULONG_PTR)ParseNumberArgument(&line, &found);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  unsigned int failed = 0;
  unsigned int asked = 0;
  unsigned int i;
  for (;;) {
    const unsigned long kind = ParseNumberArgument(&line, &found);
    if (!found) break;
    failed |= PrintAnswer(out, hwndParent, kind);
    ++asked;
  }
  for (i = 0; asked == 0 && i < sizeof kinds / sizeof kinds[0]; ++i)
    failed |= PrintAnswer(out, hwndParent, kinds[i]);
  ExitProcess(failed);
}
