# The caller's kit around massprop.dll (win32 build) or massprop64.dll (win64 build): the
# version resources, the import libraries for the mingw and the Microsoft linker, the
# CMake and pkg-config packages, and the install layout bin/ include/ lib/ examples/ docs/
# with the samples, the caller's documents, the licence and the notices. Included from the
# top-level list after the DLL and the programs are defined. ./dev package installs both
# builds into one tree and zips it.
# In a build that adds this tree, only the DLL's resource and its import library.

# Who made the kit, as the version resources and LICENSE say it.
set(MASSPROP_COMPANY "The massprop.dll authors")
set(MASSPROP_COPYRIGHT "Copyright (c) 2026 ${MASSPROP_COMPANY}")

# The version resources carry the release's numbers and the build's label
# (cmake/massprop_version.cmake).
configure_file(${PROJECT_SOURCE_DIR}/massprop.rc ${PROJECT_BINARY_DIR}/massprop.rc @ONLY)
target_sources(massprop PRIVATE ${PROJECT_BINARY_DIR}/massprop.rc)

# The kit's programs, of both builds: each gets a version resource of its own.
set(MASSPROP_KIT_FILES ${MASSPROP_DLL_FILE})
if(MASSPROP_TOOLS)
  list(APPEND MASSPROP_KIT_FILES ${MASSPROP_QUERY_FILE} ${MASSPROP_SAMPLE_HOST_FILE})
  foreach(program massprop-query sample-host)
    set(MASSPROP_PROGRAM ${program}${MASSPROP_BITS_SUFFIX})
    if(program STREQUAL "massprop-query")
      set(MASSPROP_PROGRAM_DESCRIPTION
          "${MASSPROP_DLL_FILE}'s answers for batch files and scripts")
    else()
      set(MASSPROP_PROGRAM_DESCRIPTION "A host with a command history to try massprop.dll on")
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/tools/program.rc
                   ${PROJECT_BINARY_DIR}/${program}.rc @ONLY)
    target_sources(${program} PRIVATE ${PROJECT_BINARY_DIR}/${program}.rc)
  endforeach()
endif()

# The shipped binaries. Reproducible bytes: the linker writes no time into the PE header
# or the export directory (both 0). The strip at install stamps the header once more,
# with SOURCE_DATE_EPOCH when it is set: ./dev package sets it to the commit's time.
# Each link leaves its map beside the binary (FILE.map), which says what third-party code
# went in: scripts/third-party-parts.sh holds it against THIRD-PARTY-NOTICES.txt.
foreach(file IN LISTS MASSPROP_KIT_FILES)
  if(file STREQUAL MASSPROP_DLL_FILE)
    set(target massprop)
  elseif(file STREQUAL MASSPROP_QUERY_FILE)
    set(target massprop-query)
  else()
    set(target sample-host)
  endif()
  target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp
                      -Wl,-Map=${PROJECT_BINARY_DIR}/${file}.map)
endforeach()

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
# dlltool names the archive's members and symbols after the output path as given: a
# bare file name, in the folder it lies in, keeps the build folder out of them.
add_custom_command(TARGET massprop POST_BUILD
  COMMAND ${MASSPROP_MINGW_DLLTOOL} --kill-at --dllname ${MASSPROP_DLL_FILE}
          --input-def ${MASSPROP_DEF} --output-lib $<TARGET_LINKER_FILE_NAME:massprop>
  WORKING_DIRECTORY $<TARGET_LINKER_FILE_DIR:massprop>
  COMMENT "Import library lib${MASSPROP_DLL_BASE}.dll.a"
  VERBATIM)
# The Microsoft linker's one, for the kit and its tests; a build that adds this tree
# links through the other.
if(MASSPROP_INSTALL OR MASSPROP_TESTS)
  find_program(MASSPROP_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
  set(MASSPROP_MSVC_IMPORT_LIBRARY ${PROJECT_BINARY_DIR}/${MASSPROP_DLL_BASE}.lib)
  # llvm-dlltool writes the short import format that the Microsoft linker's own
  # lib /def writes; -k marks the name "undecorate", so _GetMassProp@8 binds "GetMassProp".
  add_custom_command(TARGET massprop POST_BUILD
    COMMAND ${MASSPROP_LLVM_DLLTOOL} -m ${MASSPROP_LLVM_MACHINE} -k -D ${MASSPROP_DLL_FILE}
            -d ${MASSPROP_DEF} -l ${MASSPROP_MSVC_IMPORT_LIBRARY}
    WORKING_DIRECTORY $<TARGET_LINKER_FILE_DIR:massprop>
    BYPRODUCTS ${MASSPROP_MSVC_IMPORT_LIBRARY}
    COMMENT "Import library ${MASSPROP_DLL_BASE}.lib"
    VERBATIM)
endif()
if(NOT MASSPROP_INSTALL)
  return()
endif()

# Each tree alone installs a whole package of its bitness, and both into one prefix the
# kit: the files they share are the same bytes. The module definition is there for a
# linker's tool of the user's own (lib /def, dlltool) to make an import library with.
install(TARGETS massprop RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
install(FILES ${MASSPROP_MSVC_IMPORT_LIBRARY} ${MASSPROP_DEF} DESTINATION lib)
install(FILES ${PROJECT_SOURCE_DIR}/include/massprop.h DESTINATION include)
# The query tool and the sample host of each build: massprop-query.exe starts as a
# program of its own, so a batch file may run either, but massprop-query64.exe asks
# massprop64.dll itself (--explain of the DLL a 64-bit caller ships), and both 64-bit
# programs run on a Windows without 32-bit support. The sample host and its session let
# a user of the zip alone see an answer.
install(TARGETS massprop-query sample-host RUNTIME DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/tools/demo/sample-session.txt DESTINATION examples)
# The samples, whole programs the suite builds and runs from the zip as they stand.
install(FILES ${PROJECT_SOURCE_DIR}/kit/examples/CMakeLists.txt
              ${PROJECT_SOURCE_DIR}/kit/examples/caller.c
              ${PROJECT_SOURCE_DIR}/kit/examples/caller-loaded.c
              ${PROJECT_SOURCE_DIR}/kit/examples/MassProp.bas
              ${PROJECT_SOURCE_DIR}/kit/examples/massprop.py
              ${PROJECT_SOURCE_DIR}/kit/examples/MassPropSample.cs
              ${PROJECT_SOURCE_DIR}/kit/examples/massprop.js
              ${PROJECT_SOURCE_DIR}/kit/examples/massprop.ahk
        DESTINATION examples)
# LICENSE.txt: a name that Explorer opens with a double-click.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.txt ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION .)
# The documents a caller reads, which the kit's README and the header link: the FAQ, the
# reference and how the history is read. Their links stay inside the kit: "../README.md"
# is the kit's own there.
install(FILES ${PROJECT_SOURCE_DIR}/docs/faq.md ${PROJECT_SOURCE_DIR}/docs/reference.md
              ${PROJECT_SOURCE_DIR}/docs/how-it-reads.md
        DESTINATION docs)
configure_file(${PROJECT_SOURCE_DIR}/kit/README.md ${PROJECT_BINARY_DIR}/kit-README.md
               @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kit-README.md DESTINATION . RENAME README.md)

# find_package(massprop CONFIG): one config file for both DLLs, which two toolchains
# build, so no export set can describe them; it picks by the consumer's bitness and
# linker. The version file accepts 1.x and does not compare pointer sizes, since the
# package serves 32- and 64-bit consumers alike.
include(CMakePackageConfigHelpers)
if(MASSPROP_VERSION_LABEL STREQUAL PROJECT_VERSION)
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/massprop-config-version.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
  set(massprop_version_files ${PROJECT_BINARY_DIR}/massprop-config-version.cmake)
else()
  # A build after the release is not that release: its version file takes what the
  # release's takes, but says its label and refuses an EXACT request. (The release's file
  # returns early, which ends only the include.)
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/massprop-release-version.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
  file(WRITE ${PROJECT_BINARY_DIR}/massprop-config-version.cmake
       "# ${MASSPROP_VERSION_LABEL}: ${PROJECT_VERSION} and changes after it, no release.\n"
       "include(\"\${CMAKE_CURRENT_LIST_DIR}/massprop-release-version.cmake\")\n"
       "set(PACKAGE_VERSION \"${MASSPROP_VERSION_LABEL}\")\n"
       "set(PACKAGE_VERSION_EXACT FALSE)\n")
  set(massprop_version_files ${PROJECT_BINARY_DIR}/massprop-config-version.cmake
                             ${PROJECT_BINARY_DIR}/massprop-release-version.cmake)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/kit/massprop-config.cmake ${massprop_version_files}
        DESTINATION lib/cmake/massprop)

# pkg-config: massprop for 32-bit callers, massprop64 for 64-bit ones, each from its own
# tree and relative to the folder it lies in.
set(MASSPROP_PC_BASE ${MASSPROP_DLL_BASE})
if(MASSPROP_WIN64)
  set(MASSPROP_PC_FOR "64-bit")
else()
  set(MASSPROP_PC_FOR "32-bit")
endif()
configure_file(${PROJECT_SOURCE_DIR}/kit/massprop.pc.in
               ${PROJECT_BINARY_DIR}/${MASSPROP_PC_BASE}.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${MASSPROP_PC_BASE}.pc DESTINATION lib/pkgconfig)
