#include "testing/windows/mass_prop_library.h"

MassPropLibrary::MassPropLibrary() {
  // LoadLibraryA: a bare name is searched first in this program's folder; null on failure.
  module_ = LoadLibraryA(MASSPROP_DLL_NAME);
  if (!module_) return;
  // GetProcAddress: null when the module exports no such name or ordinal; an ordinal
  // goes in the low word of the name pointer.
  byName_ = reinterpret_cast<PFN_GETMASSPROP>(
      reinterpret_cast<void*>(GetProcAddress(module_, "GetMassProp")));
  byOrdinal_ = reinterpret_cast<PFN_GETMASSPROP>(
      reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(1))));
}

MassPropLibrary::~MassPropLibrary() {
  if (module_) FreeLibrary(module_);
}
