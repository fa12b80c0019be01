#ifndef MASSPROP_TESTING_WINDOWS_MASS_PROP_LIBRARY_H_
#define MASSPROP_TESTING_WINDOWS_MASS_PROP_LIBRARY_H_

#include <windows.h>

#include "include/massprop.h"
#include "testing/windows/result_lines.h"

/// The DLL (MASSPROP_DLL_NAME, massprop.dll or massprop64.dll by this program's bitness)
/// as a caller loads it at run time: LoadLibraryA by name, GetMassProp found
/// by its name and by ordinal 1. Freed with the object.
class MassPropLibrary {
 public:
  MassPropLibrary();
  ~MassPropLibrary();
  MassPropLibrary(const MassPropLibrary&) = delete;
  MassPropLibrary& operator=(const MassPropLibrary&) = delete;

  /// True when the library loaded and both look-ups found a function.
  bool loaded() const { return module_ && byName_ && byOrdinal_; }
  HMODULE module() const { return module_; }
  PFN_GETMASSPROP byName() const { return byName_; }
  PFN_GETMASSPROP byOrdinal() const { return byOrdinal_; }

  /// GetMassProp(hwndParent, kind) through the function found by name.
  double operator()(HWND hwndParent, unsigned int kind) const {
    return byName_(hwndParent, kind);
  }

  /// The answers of kinds 1, 2 and 4 under |hwndParent|.
  MassProps Answers(HWND hwndParent) const {
    return {byName_(hwndParent, 1), byName_(hwndParent, 2), byName_(hwndParent, 4)};
  }

 private:
  HMODULE module_ = nullptr;
  PFN_GETMASSPROP byName_ = nullptr;
  PFN_GETMASSPROP byOrdinal_ = nullptr;
};

#endif  // MASSPROP_TESTING_WINDOWS_MASS_PROP_LIBRARY_H_
