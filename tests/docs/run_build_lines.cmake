# Runs the README's build lines as a reader pastes them: the lines that mention TRIPLE
# in the fenced block after the line "<!-- MARKER -->", through sh in the folder KIT, and
# writes the program each one makes (after "-o") to the end of KIT/programs.txt.
#
#   cmake -DDOC=README.md -DMARKER="sample-build: c" -DKIT=dir -DTRIPLE=i686-w64-mingw32
#         -P run_build_lines.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../testing/markdown_block.cmake)
file(READ "${DOC}" page)
markdown_block("${page}" "${MARKER}" "${DOC}" body)

string(REPLACE "\n" ";" lines "${body}")
set(programs "")
foreach(line IN LISTS lines)
  string(FIND "${line}" "${TRIPLE}" mentions)
  if(mentions LESS 0)
    continue()
  endif()
  execute_process(COMMAND sh -c "${line}" WORKING_DIRECTORY "${KIT}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${DOC}'s line failed (${status}):\n  ${line}\n${out}${err}")
  endif()
  if(line MATCHES " -o ([^ ]+)")
    string(APPEND programs "${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(programs STREQUAL "")
  message(FATAL_ERROR "${DOC}: no line of \"<!-- ${MARKER} -->\" makes a program for ${TRIPLE}")
endif()
file(APPEND "${KIT}/programs.txt" "${programs}")
