// The caller's kit from the outside: the header and the import libraries against the
// built DLL (massprop.dll, or massprop64.dll in the win64 build), callers built by other
// compilers, the version resource.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/windows_support.h"
#include "include/massprop.h"
#include "query/kinds.h"
#include "tests/kit/caller_runs.h"

namespace {

// Kinds whose answer does not depend on any host, also with other hosts running.
struct HostFreeCase {
  uint32_t kind;
  double answer;
};
constexpr HostFreeCase kHostFree[] = {
    {MASSPROP_FIXED_3, 3.0},   {MASSPROP_FIXED_5, 5.0}, {MASSPROP_FIXED_6, 6.0}, {0, 0.0},
    {FIRST_UNKNOWN_KIND, 0.0}, {4294967295u, 0.0},
};

TEST(ImportLibrary, FixedAndUnknownKindsAnswerWithoutAHost) {
  for (const HostFreeCase& c : kHostFree) {
    EXPECT_EQ(Bits(GetMassProp(nullptr, c.kind)), Bits(c.answer)) << "kind " << c.kind;
  }
}

TEST(ImportLibrary, ExportFoundByPlainNameAndOrdinalOnly) {
  const HMODULE library = GetModuleHandleA(MASSPROP_DLL_NAME);
  ASSERT_NE(library, nullptr);
  const FARPROC byName = GetProcAddress(library, "GetMassProp");
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(1)), byName);
  EXPECT_EQ(GetProcAddress(library, "GetMassProp@8"), nullptr);
  EXPECT_EQ(GetProcAddress(library, "_GetMassProp@8"), nullptr);
  // The header's pointer type calls it as the import library's binding does; casting
  // through void (*)(void) is the one way GCC lets FARPROC change type quietly.
  const PFN_GETMASSPROP getMassProp =
      reinterpret_cast<PFN_GETMASSPROP>(reinterpret_cast<void (*)(void)>(byName));
  for (const HostFreeCase& c : kHostFree) {
    EXPECT_EQ(Bits(getMassProp(nullptr, c.kind)), Bits(c.answer)) << "kind " << c.kind;
  }
}

#if defined(__i386__)
// One call made by hand as any stdcall caller makes it: the two arguments pushed, the
// call, then the answer taken from ST(0). Yields how far the stack pointer moved across
// the call: 0 when the callee removed its 8 bytes, as stdcall requires.
int32_t CallByHand(FARPROC function, HWND hwndParent, uint32_t kind, double* answer) {
  uint32_t kindArg = kind;
  HWND hwndArg = hwndParent;
  FARPROC target = function;
  int32_t moved = 0;
  // ESI keeps the stack pointer across the call (the callee preserves it); the
  // arguments and the target sit in registers the call may clobber, never on the stack
  // that the pushes move.
  __asm__ volatile(
      "movl %%esp, %%esi\n\t"
      "pushl %[kind]\n\t"
      "pushl %[hwnd]\n\t"
      "call *%[target]\n\t"
      "movl %%esp, %[moved]\n\t"
      "subl %%esi, %[moved]\n\t"
      "movl %%esi, %%esp"
      : "=t"(*answer), [moved] "=&D"(moved), [kind] "+a"(kindArg), [hwnd] "+c"(hwndArg),
        [target] "+d"(target)
      :
      : "esi", "memory", "cc", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)",
        "st(7)");
  return moved;
}

TEST(ImportLibrary, ExportIsStdcallWithTheDoubleInST0) {
  const HMODULE library = GetModuleHandleA(MASSPROP_DLL_NAME);
  ASSERT_NE(library, nullptr);
  const FARPROC function = GetProcAddress(library, "GetMassProp");
  ASSERT_NE(function, nullptr);
  for (const HostFreeCase& c : kHostFree) {
    double answer = -1.0;
    EXPECT_EQ(CallByHand(function, nullptr, c.kind, &answer), 0) << "kind " << c.kind;
    EXPECT_EQ(Bits(answer), Bits(c.answer)) << "kind " << c.kind;
  }
}
#endif  // x86-64 has one calling convention, which every caller here uses already

TEST(Callers, EveryBuildAnswersTheHostFreeKinds) {
  for (const char* program : kCallerPrograms) {
    const CallerRun run = RunCaller(program, "");
    EXPECT_EQ(run.exitCode, 0) << program << " printed:\n" << run.output;
    // Every kind of the table, 0, the first past the table and the largest.
    EXPECT_EQ(run.answers.size(), KIND_COUNT + 3) << program << " printed:\n" << run.output;
    for (const HostFreeCase& c : kHostFree) {
      const auto found = run.answers.find(c.kind);
      ASSERT_NE(found, run.answers.end()) << program << " kind " << c.kind;
      EXPECT_EQ(found->second, Bits(c.answer)) << program << " kind " << c.kind;
    }
  }
}

// The header's macros are project(VERSION)'s, and the one number orders versions.
static_assert(MASSPROP_VERSION_MAJOR == KIT_VERSION_MAJOR, "MASSPROP_VERSION_MAJOR");
static_assert(MASSPROP_VERSION_MINOR == KIT_VERSION_MINOR, "MASSPROP_VERSION_MINOR");
static_assert(MASSPROP_VERSION_PATCH == KIT_VERSION_PATCH, "MASSPROP_VERSION_PATCH");
static_assert(MASSPROP_VERSION ==
                  KIT_VERSION_MAJOR * 10000 + KIT_VERSION_MINOR * 100 + KIT_VERSION_PATCH,
              "MASSPROP_VERSION");
#if MASSPROP_VERSION < 10000 || MASSPROP_VERSION >= 1000000
#error "MASSPROP_VERSION must be usable in #if"
#endif

// One file of the kit and what its version resource must hold.
struct VersionCase {
  std::string path;
  DWORD fileType;
  const char* originalFilename;
};

// The fixed part of |c.path|'s version resource, and the strings under the language it
// names.
void ExpectVersionInfo(const VersionCase& c) {
  SCOPED_TRACE(c.path);
  DWORD ignored = 0;
  // 0 when the file carries no version resource.
  const DWORD size = GetFileVersionInfoSizeA(c.path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoA(c.path.c_str(), 0, size, &block[0]));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  ASSERT_TRUE(
      VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize));
  ASSERT_GE(fixedSize, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const DWORD versionMS = (KIT_VERSION_MAJOR << 16) | KIT_VERSION_MINOR;
  const DWORD versionLS = KIT_VERSION_PATCH << 16;
  EXPECT_EQ(fixed->dwFileVersionMS, versionMS);
  EXPECT_EQ(fixed->dwFileVersionLS, versionLS);
  EXPECT_EQ(fixed->dwProductVersionMS, versionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, versionLS);
  EXPECT_EQ(fixed->dwFileType, c.fileType);
  // A build that is no release says so: its strings carry "+dev", its flags PRERELEASE.
  EXPECT_EQ((fixed->dwFileFlags & fixed->dwFileFlagsMask & VS_FF_PRERELEASE) != 0,
            KIT_PRERELEASE != 0);

  WORD* translation = nullptr;
  UINT translationSize = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &translationSize));
  ASSERT_GE(translationSize, 4u);
  char language[32];
  std::snprintf(language, sizeof language, "\\StringFileInfo\\%04x%04x\\", translation[0],
                translation[1]);

  struct StringCase {
    const char* name;
    const char* value;  // null: any text that is not empty
  };
  const StringCase strings[] = {
      {"OriginalFilename", c.originalFilename},
      {"FileVersion", KIT_VERSION},
      {"ProductVersion", KIT_VERSION},
      {"CompanyName", KIT_COMPANY},
      {"LegalCopyright", KIT_COPYRIGHT},
      {"FileDescription", nullptr},
      {"ProductName", nullptr},
  };
  for (const StringCase& s : strings) {
    char* text = nullptr;
    UINT length = 0;  // in characters, the NUL included
    ASSERT_TRUE(VerQueryValueA(block.data(), (std::string(language) + s.name).c_str(),
                               reinterpret_cast<void**>(&text), &length))
        << s.name;
    ASSERT_NE(text, nullptr) << s.name;
    if (s.value != nullptr) {
      EXPECT_STREQ(text, s.value) << s.name;
    } else {
      EXPECT_GT(std::strlen(text), 0u) << s.name;
    }
  }
}

TEST(VersionInfo, ReadBackFromTheLoadedLibrary) {
  const HMODULE library = GetModuleHandleA(MASSPROP_DLL_NAME);
  ASSERT_NE(library, nullptr);
  char path[MAX_PATH];
  const DWORD pathLength = GetModuleFileNameA(library, path, MAX_PATH);
  ASSERT_GT(pathLength, 0u);
  ASSERT_LT(pathLength, static_cast<DWORD>(MAX_PATH));
  ExpectVersionInfo({path, static_cast<DWORD>(VFT_DLL), MASSPROP_DLL_NAME});
}

// The programs the kit ships beside the DLL, of the same build.
TEST(VersionInfo, ReadBackFromTheKitsPrograms) {
  for (const char* program : {KIT_QUERY_FILE, KIT_SAMPLE_HOST_FILE}) {
    ExpectVersionInfo({ProgramFolderA() + program, static_cast<DWORD>(VFT_APP), program});
  }
}

}  // namespace
