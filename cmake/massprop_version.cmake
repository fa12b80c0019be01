# The version a build says it is. project(VERSION) is the newest release: CHANGELOG.md's
# newest release section must be that one, and the header's macros, which callers test at
# compile time, must say the same. A tree whose CHANGELOG.md lists anything under
# [Unreleased] holds more than that release and is none: its label is VERSION+dev
# (build metadata in Semantic Versioning's terms: VERSION and changes after it). The
# label is what a user sees: massprop-query --version, the version resources' strings
# (whose PRERELEASE flag is set then) and the kit's zip name. The numbers (the
# resources' fixed part, the CMake package's version file, pkg-config's) stay the
# release's, for tools that compare them. docs/building.md says how a release is cut.

# massprop_version_label(CHANGELOG VERSION OUT): VERSION when the text CHANGELOG has an
# empty [Unreleased] section, VERSION+dev when it lists anything there; stops when the
# section after it is not VERSION's release.
function(massprop_version_label changelog version out)
  string(REPLACE "\r\n" "\n" changelog "\n${changelog}")
  set(heading "\n## [Unreleased]\n")
  string(FIND "${changelog}" "${heading}" start)
  if(start LESS 0)
    message(FATAL_ERROR "CHANGELOG.md has no \"## [Unreleased]\" section")
  endif()
  # From the heading's line end on, so that a release right below it is found too.
  string(LENGTH "${heading}" length)
  math(EXPR start "${start} + ${length} - 1")
  string(SUBSTRING "${changelog}" ${start} -1 rest)
  string(FIND "${rest}" "\n## [" end)
  set(release "")
  if(end GREATER_EQUAL 0)
    string(SUBSTRING "${rest}" 0 ${end} unreleased)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${rest}" ${end} -1 rest)
    if(rest MATCHES "^## \\[([0-9]+\\.[0-9]+\\.[0-9]+)\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\n")
      set(release ${CMAKE_MATCH_1})
    endif()
  endif()
  if(NOT release STREQUAL version)
    message(FATAL_ERROR "CHANGELOG.md: the section after [Unreleased] is not "
                        "\"## [${version}] - YYYY-MM-DD\", project(VERSION ${version})'s "
                        "release")
  endif()
  string(STRIP "${unreleased}" unreleased)
  if(unreleased STREQUAL "")
    set(${out} ${version} PARENT_SCOPE)
  else()
    set(${out} ${version}+dev PARENT_SCOPE)
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  return()  # included by the test of the function
endif()

file(STRINGS ${PROJECT_SOURCE_DIR}/include/massprop.h massprop_version_lines
     REGEX "^#define MASSPROP_VERSION_(MAJOR|MINOR|PATCH) ")
foreach(part MAJOR MINOR PATCH)
  if(NOT massprop_version_lines MATCHES "MASSPROP_VERSION_${part} ([0-9]+)"
     OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION_${part})
    message(FATAL_ERROR "include/massprop.h: MASSPROP_VERSION_${part} is not "
                        "${PROJECT_VERSION_${part}}, project(VERSION ${PROJECT_VERSION})'s")
  endif()
endforeach()

file(READ ${PROJECT_SOURCE_DIR}/CHANGELOG.md massprop_changelog)
massprop_version_label("${massprop_changelog}" ${PROJECT_VERSION} MASSPROP_VERSION_LABEL)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/include/massprop.h)
if(MASSPROP_VERSION_LABEL STREQUAL PROJECT_VERSION)
  set(MASSPROP_VERSION_TEXT ${PROJECT_VERSION})
  set(MASSPROP_VERSION_FILE_FLAGS 0)
else()
  set(MASSPROP_VERSION_TEXT
      "${MASSPROP_VERSION_LABEL} (not a release: ${PROJECT_VERSION} and changes after it)")
  set(MASSPROP_VERSION_FILE_FLAGS VS_FF_PRERELEASE)
endif()
# For ./dev package, which names the zip after it.
set(MASSPROP_VERSION_LABEL ${MASSPROP_VERSION_LABEL} CACHE INTERNAL
    "The version the build says it is: project(VERSION), +dev when it is no release")
unset(massprop_changelog)
unset(massprop_version_lines)
