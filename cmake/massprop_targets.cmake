# How the project's own targets are made. Each library says where its headers are
# included from; nothing sets a global include path.

# -Wall -Wextra -Wconversion for the project's own code; third-party code is not held to it.
function(massprop_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wconversion
                         $<$<BOOL:${MASSPROP_WERROR}>:-Werror>)
endfunction()

# massprop_library(NAME SOURCES... [LIBS libs...]): a static library of the project's,
# its headers included as "folder/file.h" from the top of the tree by whatever links it.
function(massprop_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  massprop_warnings(${name})
endfunction()

# massprop_dll(TARGET NAME [DEFINITIONS defines...]): the DLL NAME.dll of the build's
# bitness, made as the kit's is. One stdcall export (on x86-64 the one calling
# convention) by the module definition, with NAME in its LIBRARY line; the sources of
# massprop_analysis, massprop_host and massprop_query compiled for it, without
# exceptions: the shipped DLL links those libraries themselves, a test's variant with
# DEFINITIONS (MASSPROP_TEST_CALL_BUDGET_MS=10) an archive of their sources compiled
# with them (TARGET_parts). Of an archive the linker takes only the units that the export
# and the entry reach, so that the DLL holds no function it never calls (dll_functions
# holds it; the unwind tables that every function has keep --gc-sections from dropping
# one within a unit);
# the run-time linked in; ASLR and DEP on, on x86-64 addresses above 4 GB too; the
# oldest Windows it runs on, MASSPROP_WINDOWS_VERSION, in its PE header. Of the C++
# run-time it links std::from_chars only: no exception runtime, and so no winpthreads
# either, whose 32-bit unwinder support keeps a TLS index and two handles per load.
function(massprop_dll target name)
  cmake_parse_arguments(ARG "" "" "DEFINITIONS" ${ARGN})
  set(parts massprop_analysis massprop_host massprop_query)
  set(sources query/get_mass_prop.cc query/dll_main.cc query/exception_personality.cc)
  list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/)
  set(part_sources "")
  set(libraries "")
  foreach(part IN LISTS parts)
    get_target_property(dir ${part} SOURCE_DIR)
    get_target_property(files ${part} SOURCES)
    foreach(file IN LISTS files)
      cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${dir})
      list(APPEND part_sources ${file})
    endforeach()
    get_target_property(links ${part} LINK_LIBRARIES)
    if(links)
      list(APPEND libraries ${links})
    endif()
  endforeach()
  list(REMOVE_ITEM libraries ${parts})
  list(REMOVE_DUPLICATES part_sources)
  set(def ${PROJECT_SOURCE_DIR}/${MASSPROP_DLL_BASE}.def)
  if(NOT name STREQUAL MASSPROP_DLL_BASE)
    file(READ ${def} text)
    string(REPLACE "LIBRARY ${MASSPROP_DLL_FILE}" "LIBRARY ${name}.dll" text "${text}")
    set(def ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
    file(WRITE ${def} "${text}")
  endif()
  string(REPLACE "." ";" version ${MASSPROP_WINDOWS_VERSION})
  list(GET version 0 major)
  list(GET version 1 minor)
  add_library(${target} SHARED ${sources} ${def})
  set(made ${target})
  if(ARG_DEFINITIONS)
    add_library(${target}_parts STATIC ${part_sources})
    list(APPEND made ${target}_parts)
    target_link_libraries(${target} PRIVATE ${target}_parts ${libraries})
  else()
    # massprop_query brings the two it is built on after it.
    target_link_libraries(${target} PRIVATE massprop_query ${libraries})
  endif()
  foreach(one IN LISTS made)
    target_include_directories(${one} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${one} PRIVATE ${ARG_DEFINITIONS})
    target_compile_options(${one} PRIVATE -fno-exceptions)
    massprop_warnings(${one})
  endforeach()
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++
                      -Wl,--kill-at -Wl,--dynamicbase -Wl,--nxcompat
                      $<$<BOOL:${MASSPROP_WIN64}>:-Wl,--high-entropy-va>
                      -Wl,--major-os-version,${major} -Wl,--minor-os-version,${minor}
                      -Wl,--major-subsystem-version,${major}
                      -Wl,--minor-subsystem-version,${minor})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
  massprop_warnings(${target})
endfunction()

# massprop_test(NAME SOURCES... [LIBS libs...]): one GoogleTest program, one ctest entry.
# In the cross builds ctest runs it under Wine. Its main (testing/gtest_main.cc) exits
# with 77, a skip, only when every test it ran skipped and none failed. Nothing when the
# tests are off.
function(massprop_test name)
  if(NOT MASSPROP_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} massprop_test_support massprop_gtest_main)
  massprop_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
endfunction()

# massprop_wine_test(NAME SOURCES... [LIBS libs...] [LOADS targets...] [SAMPLE_HOST]
#                    [DESKTOP] [LOCKS locks...]): a GoogleTest program that ctest runs under
# Wine, as massprop_test makes it, with what it needs:
#   LOADS        what it loads or starts by name at run time (massprop, the DLL), built
#                before it;
#   SAMPLE_HOST  it starts the sample host, so the win64-host32 test preset runs it once
#                more, against the 32-bit host;
#   DESKTOP      it searches the desktop with a null parent, or starts a floating host.
#                A null parent takes the first floating host's "Command" window among the
#                top-level windows, whoever's it is, so every test that does either takes
#                the lock wine_desktop, and such tests never run together. Docked hosts
#                are no top-level "Command" windows and need no lock;
#   LOCKS        further resource locks (wine_busy_server: it keeps the wineserver busy,
#                or cannot bear one that is).
# Call massprop_test_parts after it: the parts take its label and locks.
function(massprop_wine_test name)
  if(NOT MASSPROP_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "SAMPLE_HOST;DESKTOP" "" "LIBS;LOADS;LOCKS" ${ARGN})
  massprop_test(${name} ${ARG_UNPARSED_ARGUMENTS} LIBS ${ARG_LIBS})
  if(ARG_LOADS)
    add_dependencies(${name} ${ARG_LOADS})
  endif()
  if(ARG_SAMPLE_HOST)
    massprop_sample_host_tests(${name})
  endif()
  set(locks ${ARG_LOCKS})
  if(ARG_DESKTOP)
    list(PREPEND locks wine_desktop)
  endif()
  if(locks)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
endfunction()

# massprop_test_parts(TEST PART FILTER [PART FILTER]...): TEST's GoogleTest cases in
# ctest entries of their own, which ctest runs side by side: TEST's name with _PART before
# its _test runs the cases that FILTER names (GoogleTest patterns, ':' between them), and
# TEST keeps every case that no part names, new ones too. Each part takes the LABELS and
# RESOURCE_LOCK that TEST has when this is called; an entry whose filter names no case
# fails, so that a renamed case cannot drop out unseen.
function(massprop_test_parts test)
  if(NOT MASSPROP_TESTS)
    return()
  endif()
  string(REGEX REPLACE "_test$" "" base ${test})
  set(named "")
  set(parts "")
  while(ARGN)
    list(POP_FRONT ARGN part filter)
    add_test(NAME ${base}_${part}_test COMMAND ${test})
    set_tests_properties(${base}_${part}_test PROPERTIES ENVIRONMENT "GTEST_FILTER=${filter}")
    list(APPEND parts ${base}_${part}_test)
    string(APPEND named ":${filter}")
  endwhile()
  string(SUBSTRING "${named}" 1 -1 named)
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "GTEST_FILTER=-${named}")
  foreach(property LABELS RESOURCE_LOCK)
    get_test_property(${test} ${property} value)
    if(value)
      set_tests_properties(${parts} PROPERTIES ${property} "${value}")
    endif()
  endforeach()
  set_tests_properties(${test} ${parts} PROPERTIES
                       FAIL_REGULAR_EXPRESSION "Running 0 tests from 0 test suites")
endfunction()

# massprop_tests_alone(TESTS...): these tests see every host on the Wine desktop, so no
# other test's host may be up meanwhile. Each runs in a Wine prefix of its own run's, and
# so on a wineserver and a desktop that no other test shares (scripts/wine-run: WINEPREFIX
# with -alone after it), one at a time, beside the rest of the run.
function(massprop_tests_alone)
  set_tests_properties(${ARGN} PROPERTIES
                       ENVIRONMENT_MODIFICATION "MASSPROP_WINE_ALONE=set:1"
                       RESOURCE_LOCK wine_alone)
endfunction()

# massprop_tests_may_skip(): every test of the calling folder that exits with 77 counts
# as skipped: scripts/wine-run's answer to a 32-bit run on a machine that runs none, and
# a GoogleTest program's whose every test skipped. Each folder with tests calls it at its
# end, through cmake_language(DEFER CALL ...) at its top. A skip told by the output
# (SKIP_REGULAR_EXPRESSION) would win over a failing exit status, so none may be set.
function(massprop_tests_may_skip)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} SKIP_REGULAR_EXPRESSION pattern)
    if(pattern)
      message(FATAL_ERROR "${test}: SKIP_REGULAR_EXPRESSION would let a skip hide a "
                          "failure; exit with 77 instead")
    endif()
  endforeach()
  if(tests)
    set_tests_properties(${tests} PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endfunction()

# massprop_sample_host_tests(TESTS...): these tests start the sample host, so the
# win64-host32 test preset runs them once more against the 32-bit one.
function(massprop_sample_host_tests)
  set_tests_properties(${ARGN} PROPERTIES LABELS sample_host)
endfunction()

if(MASSPROP_TESTS)
  enable_testing()
  if(CMAKE_CROSSCOMPILING)
    # Debian ships GoogleTest's sources; the cross builds compile them for the target.
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                     SYSTEM)
  else()
    find_package(GTest REQUIRED)
  endif()
  add_library(massprop_gtest_main STATIC ${PROJECT_SOURCE_DIR}/testing/gtest_main.cc)
  target_link_libraries(massprop_gtest_main PUBLIC GTest::gtest)
  massprop_warnings(massprop_gtest_main)
endif()
