# cmake -DZIP=... -DWORK=... -DDEV=.../scripts/dev.py -P check_kit_documents.cmake
# The kit speaks to the one who holds it: unpacks the zip into WORK and reads every text
# file of it (the READMEs, the documents, the changelog, the licence, the notices, the
# samples, the header, the module definitions and the packages' files) for what only the
# sources have: the project's commands (./dev, cmake --install of a build tree, ctest,
# presets), its build trees and its folders, the documents the kit does not ship. Lists
# every line that names one. And the Node.js sample's versions that the kit README gives
# are the ones DEV fetches for the suite.
cmake_minimum_required(VERSION 3.21)
file(REMOVE_RECURSE ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/unpack_kit.cmake)
unpack_kit(${WORK})

# What a reader of the kit alone cannot follow, each with what it is.
set(needs_sources
  "(^|[^a-z])\\./dev( |$|`)" "the project's ./dev"
  "\\.ci/" "the project's CI script"
  "cmake --install" "an install from a build tree"
  "build/(win32|win64|native|fuzz|bench)" "a build tree of the sources"
  "--preset" "a CMake preset of the sources"
  "(^|[^a-z])ctest( |$|`)" "the suite"
  "kit/(README|examples|massprop)" "a path of the sources"
  "docs/(building|layout|speed)\\.md" "a document the kit does not ship"
  "(^|[ `(\"'])(tools|tests|testing|common|host|query|cmake|bench|fuzz|scripts)/[A-Za-z]"
      "a folder of the sources"
  "CMakePresets|\\.clang-format" "a file of the sources"
  "same commit|git clone|git checkout" "the sources' history")
file(GLOB_RECURSE files RELATIVE ${kit} ${kit}/*)
set(found "")
set(read 0)
foreach(file IN LISTS files)
  if(file MATCHES "\\.(dll|exe|a|lib)$")
    continue()
  endif()
  math(EXPR read "${read} + 1")
  file(STRINGS ${kit}/${file} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    set(rules ${needs_sources})
    while(rules)
      list(POP_FRONT rules pattern what)
      if(line MATCHES "${pattern}")
        string(APPEND found "  ${file}:${number}: ${what}: ${line}\n")
      endif()
    endwhile()
  endforeach()
endforeach()
if(NOT found STREQUAL "")
  message(FATAL_ERROR "the kit's files name what only the sources have:\n${found}")
endif()

# The versions the kit README says the Node.js sample is tested with.
file(READ ${DEV} dev)
file(READ ${kit}/README.md readme)
foreach(tool NODE KOFFI)
  if(NOT dev MATCHES "\n${tool}_VERSION = '([0-9.]+)'\n")
    message(FATAL_ERROR "${DEV} sets no ${tool}_VERSION")
  endif()
  set(version ${CMAKE_MATCH_1})
  string(REPLACE "." "\\." pattern "${version}")
  if(NOT readme MATCHES "[^0-9.]${pattern}[^0-9]")
    string(TOLOWER ${tool} program)
    message(FATAL_ERROR "the kit's README does not give ${program} ${version}, which the "
                        "suite tests")
  endif()
endforeach()
message("kit zip: ${read} text files, none naming what only the sources have")
