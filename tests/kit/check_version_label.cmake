# cmake -P check_version_label.cmake
# The version label a build takes from CHANGELOG.md (cmake/massprop_version.cmake), over a
# table of changelogs: the release when [Unreleased] is empty, VERSION+dev when it lists
# anything, and a stop when the newest release section is not project(VERSION)'s. Each
# case that must stop runs in a cmake of its own (CASE_FILE, VERSION: that run).
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/massprop_version.cmake)
if(DEFINED CASE_FILE)
  file(READ ${CASE_FILE} text)
  massprop_version_label("${text}" ${VERSION} label)
  message("label: ${label}")
  return()
endif()

set(head "# Changelog\n\nAll notable changes.\n\n")
set(release "## [1.1.0] - 2026-12-19\n\n### Added\n\n- A thing.\n\n## [1.0.0] - 2026-12-18\n")
# Each case: a name, the changelog's text, the version, and the label or "stops".
set(cases
  "just cut|${head}## [Unreleased]\n\n${release}|1.1.0|1.1.0"
  "an entry since|${head}## [Unreleased]\n\n### Fixed\n\n- Another.\n\n${release}|1.1.0|1.1.0+dev"
  "CR LF, just cut|${head}## [Unreleased]\r\n\r\n${release}|1.1.0|1.1.0"
  "CR LF, an entry|${head}## [Unreleased]\r\n\r\n- Another.\r\n\r\n${release}|1.1.0|1.1.0+dev"
  "at the top of the file|## [Unreleased]\n${release}|1.1.0|1.1.0"
  "newest release not the project's|${head}## [Unreleased]\n\n${release}|1.2.0|stops"
  "version not bumped|${head}## [Unreleased]\n\n## [1.2.0] - 2027-01-05\n\n- New.\n\n${release}|1.1.0|stops"
  "no Unreleased section|${head}${release}|1.1.0|stops"
  "no release below it|${head}## [Unreleased]\n\n- Something.\n|1.1.0|stops"
  "a release without its date|${head}## [Unreleased]\n\n## [1.1.0]\n\n- A thing.\n|1.1.0|stops")
set(failures "")
set(work ${CMAKE_CURRENT_BINARY_DIR}/version-label-cases)
file(MAKE_DIRECTORY ${work})
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 text)
  list(GET fields 2 version)
  list(GET fields 3 expected)
  math(EXPR index "${index} + 1")
  file(WRITE ${work}/${index}.md "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DCASE_FILE=${work}/${index}.md -DVERSION=${version}
                          -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expected STREQUAL "stops")
    if(status EQUAL 0 OR NOT out MATCHES "CHANGELOG.md")
      string(APPEND failures "  ${name}: did not stop, saying why (${status}): ${out}\n")
    endif()
  elseif(NOT status EQUAL 0 OR NOT out MATCHES "label: ([^\n]*)\n"
         OR NOT CMAKE_MATCH_1 STREQUAL expected)
    string(APPEND failures "  ${name}: not ${expected} (${status}): ${out}\n")
  endif()
endforeach()
file(REMOVE_RECURSE ${work})
if(failures)
  message(FATAL_ERROR "version labels:\n${failures}")
endif()
list(LENGTH cases count)
message("version labels: ${count} changelogs, each labelled or refused as it should be")
