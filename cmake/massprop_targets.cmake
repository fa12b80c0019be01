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
# so on a wineserver and a desktop that no other test shares (tools/wine-run: WINEPREFIX
# with -alone after it), one at a time, beside the rest of the run.
function(massprop_tests_alone)
  set_tests_properties(${ARGN} PROPERTIES
                       ENVIRONMENT_MODIFICATION "MASSPROP_WINE_ALONE=set:1"
                       RESOURCE_LOCK wine_alone)
endfunction()

# massprop_tests_may_skip(): every test of the calling folder that exits with 77 counts
# as skipped: tools/wine-run's answer to a 32-bit run on a machine that runs none, and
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
