# The caller's kit around massprop.dll (win32 build) or massprop64.dll (win64 build): the
# version resource, the import libraries for the mingw and the Microsoft linker, and the
# install layout bin/ include/ lib/. Included from the top-level list after the DLL and
# the programs are defined.

# The version lives in project(VERSION) alone; the resource takes it from there.
configure_file(${PROJECT_SOURCE_DIR}/massprop.rc ${PROJECT_BINARY_DIR}/massprop.rc @ONLY)
target_sources(massprop PRIVATE ${PROJECT_BINARY_DIR}/massprop.rc)

# Both import libraries come from the module definition, with the stdcall decoration kept
# on the link-time symbol (_GetMassProp@8, which the header's WINAPI declaration makes
# callers reference) and dropped from the imported name (the DLL exports "GetMassProp").
# The linker's own import library cannot serve: --kill-at strips the decoration there too.
# On x86-64 nothing is decorated; the same steps make the same two files.
if(MASSPROP_WIN64)
  set(MASSPROP_LLVM_MACHINE i386:x86-64)
else()
  set(MASSPROP_LLVM_MACHINE i386)
endif()
set(MASSPROP_DEF ${PROJECT_SOURCE_DIR}/${MASSPROP_DLL_BASE}.def)
find_program(MASSPROP_MINGW_DLLTOOL NAMES ${MASSPROP_MINGW_TRIPLE}-dlltool REQUIRED)
find_program(MASSPROP_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
set(MASSPROP_MSVC_IMPORT_LIBRARY ${PROJECT_BINARY_DIR}/${MASSPROP_DLL_BASE}.lib)
add_custom_command(TARGET massprop POST_BUILD
  COMMAND ${MASSPROP_MINGW_DLLTOOL} --kill-at --dllname ${MASSPROP_DLL_FILE}
          --input-def ${MASSPROP_DEF} --output-lib $<TARGET_LINKER_FILE:massprop>
  # llvm-dlltool writes the short import format that the Microsoft linker's own
  # lib /def writes; -k marks the name "undecorate", so _GetMassProp@8 binds "GetMassProp".
  COMMAND ${MASSPROP_LLVM_DLLTOOL} -m ${MASSPROP_LLVM_MACHINE} -k -D ${MASSPROP_DLL_FILE}
          -d ${MASSPROP_DEF} -l ${MASSPROP_MSVC_IMPORT_LIBRARY}
  BYPRODUCTS ${MASSPROP_MSVC_IMPORT_LIBRARY}
  COMMENT "Import libraries lib${MASSPROP_DLL_BASE}.dll.a and ${MASSPROP_DLL_BASE}.lib"
  VERBATIM)

install(TARGETS massprop RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
install(FILES ${MASSPROP_MSVC_IMPORT_LIBRARY} DESTINATION lib)
install(FILES ${PROJECT_SOURCE_DIR}/include/massprop.h DESTINATION include)
# One massprop-query.exe for batch files, the 32-bit one: it starts as a program of its
# own, so the caller's bitness does not matter to it.
if(NOT MASSPROP_WIN64)
  install(TARGETS massprop-query RUNTIME DESTINATION bin)
endif()
