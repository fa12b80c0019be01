# The caller's kit around massprop.dll (win32 build): the version resource, the import
# libraries for the mingw and the Microsoft linker, and the install layout bin/ include/
# lib/. Included from the top-level list after the DLL and the programs are defined.

# The version lives in project(VERSION) alone; the resource takes it from there.
configure_file(${PROJECT_SOURCE_DIR}/massprop.rc ${PROJECT_BINARY_DIR}/massprop.rc @ONLY)
target_sources(massprop PRIVATE ${PROJECT_BINARY_DIR}/massprop.rc)

# Both import libraries come from the module definition, with the stdcall decoration kept
# on the link-time symbol (_GetMassProp@8, which the header's WINAPI declaration makes
# callers reference) and dropped from the imported name (the DLL exports "GetMassProp").
# The linker's own import library cannot serve: --kill-at strips the decoration there too.
find_program(MASSPROP_MINGW_DLLTOOL NAMES i686-w64-mingw32-dlltool REQUIRED)
find_program(MASSPROP_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
set(MASSPROP_MSVC_IMPORT_LIBRARY ${PROJECT_BINARY_DIR}/massprop.lib)
add_custom_command(TARGET massprop POST_BUILD
  COMMAND ${MASSPROP_MINGW_DLLTOOL} --kill-at --dllname massprop.dll
          --input-def ${PROJECT_SOURCE_DIR}/massprop.def
          --output-lib $<TARGET_LINKER_FILE:massprop>
  # llvm-dlltool writes the short import format that the Microsoft linker's own
  # lib /def writes; -k marks the name "undecorate", so _GetMassProp@8 binds "GetMassProp".
  COMMAND ${MASSPROP_LLVM_DLLTOOL} -m i386 -k -D massprop.dll
          -d ${PROJECT_SOURCE_DIR}/massprop.def -l ${MASSPROP_MSVC_IMPORT_LIBRARY}
  BYPRODUCTS ${MASSPROP_MSVC_IMPORT_LIBRARY}
  COMMENT "Import libraries libmassprop.dll.a and massprop.lib"
  VERBATIM)

install(TARGETS massprop RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
install(FILES ${MASSPROP_MSVC_IMPORT_LIBRARY} DESTINATION lib)
install(FILES ${PROJECT_SOURCE_DIR}/include/massprop.h DESTINATION include)
install(TARGETS massprop-query RUNTIME DESTINATION bin)
