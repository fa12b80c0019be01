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
