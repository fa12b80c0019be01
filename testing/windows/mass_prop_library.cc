#include "testing/windows/mass_prop_library.h"

MassPropLibrary::MassPropLibrary() {
  // A bare name, as a caller gives it: found first in this program's folder.
  module_ = LoadLibraryA(MASSPROP_DLL_NAME);
  if (!module_) return;
  byName_ = reinterpret_cast<PFN_GETMASSPROP>(
      reinterpret_cast<void*>(GetProcAddress(module_, "GetMassProp")));
  byOrdinal_ = reinterpret_cast<PFN_GETMASSPROP>(
      reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(1))));
}

MassPropLibrary::~MassPropLibrary() {
  if (module_) FreeLibrary(module_);
}
