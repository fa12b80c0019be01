// The DLL links no C++ exception runtime. Its own code is built without exceptions and
// calls nothing that throws; but std::from_chars, the one part of libstdc++ it uses, was
// built with them, and its unwind tables name the C++ personality routine (the one that
// would end the process should its noexcept ever be broken). Linking libstdc++'s own
// routine brings in the whole exception runtime: an emergency pool on the heap (19 KB
// in the 32-bit DLL, 74 KB in the 64-bit one) that no unload gives back, and in the
// 32-bit DLL the unwinder's frame registration through winpthreads, which keeps a TLS
// index, an event and a thread handle per load until the caller runs out of TLS slots.
//
// This routine stands in for it: no frame of this DLL catches an exception or cleans up
// after one, as with C code. Should anything in the DLL come to need the real runtime,
// the link fails on the routine's name defined twice, or the DLL's tables check finds
// the runtime in it (tests/wine/check_dll_tables.sh).
#include <windows.h>

#include <unwind.h>

#if defined(__SEH__)
// x86-64: Windows' own exception dispatch asks each frame's handler; search on.
extern "C" EXCEPTION_DISPOSITION __gxx_personality_seh0(PEXCEPTION_RECORD, void*, PCONTEXT,
                                                        PDISPATCHER_CONTEXT) {
  return ExceptionContinueSearch;
}
#else
// i386: DWARF unwinding; an unwinder of another module that comes through these frames
// finds no handler in them and nothing to clean up.
extern "C" _Unwind_Reason_Code __gxx_personality_v0(int, _Unwind_Action,
                                                    _Unwind_Exception_Class,
                                                    _Unwind_Exception*, _Unwind_Context*) {
  return _URC_CONTINUE_UNWIND;
}
#endif
