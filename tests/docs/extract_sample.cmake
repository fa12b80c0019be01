# Cuts a block out of a Markdown page as it stands: the fenced block that follows the
# line "<!-- MARKER -->". With KIT set, runs the lines of that block that mention TRIPLE
# in the folder KIT (through sh, as a reader pastes them) and writes the program each
# one makes (after "-o") to the end of KIT/programs.txt.
#
#   cmake -DDOC=README.md -DMARKER="sample: kit/examples/caller.c" -DOUT=file
#         -P extract_sample.cmake
#   cmake -DDOC=README.md -DMARKER="sample-build: c" -DKIT=dir -DTRIPLE=i686-w64-mingw32
#         -P extract_sample.cmake
file(READ "${DOC}" page)
string(FIND "${page}" "<!-- ${MARKER} -->" at)
if(at LESS 0)
  message(FATAL_ERROR "${DOC} has no \"<!-- ${MARKER} -->\"")
endif()
string(SUBSTRING "${page}" ${at} -1 rest)
# The opening fence: the first line after the marker that starts with three backquotes.
string(FIND "${rest}" "\n```" open)
string(SUBSTRING "${rest}" ${open} -1 rest)
string(SUBSTRING "${rest}" 1 -1 rest)
string(FIND "${rest}" "\n" eol)
math(EXPR body_start "${eol} + 1")
string(SUBSTRING "${rest}" ${body_start} -1 rest)
string(FIND "${rest}" "\n```" close)
if(close LESS 0)
  message(FATAL_ERROR "${DOC}: the block after \"<!-- ${MARKER} -->\" does not end")
endif()
math(EXPR body_length "${close} + 1")
string(SUBSTRING "${rest}" 0 ${body_length} body)

if(NOT DEFINED KIT)
  file(WRITE "${OUT}" "${body}")
  return()
endif()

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
