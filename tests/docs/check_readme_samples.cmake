# cmake -DDOC=README.md -DTOP=... -DSAMPLES=kit/examples -P check_readme_samples.cmake
# The samples are files (in SAMPLES, which the kit carries as its examples/); a page shows
# them in fenced blocks after a marker line, PATH relative to TOP:
#   "<!-- sample: PATH -->"   the block is the file as it stands, whole;
#   "<!-- excerpt: PATH -->"  the block is a run of whole lines of the file, as they stand.
# Line ends aside (.gitattributes gives some samples CR LF). Every sample file
# (CMakeLists.txt aside) must be shown so, or linked as "](PATH)".
cmake_minimum_required(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/../../testing/markdown_block.cmake)
file(READ "${DOC}" page)
set(shown "")
set(count 0)
foreach(kind sample excerpt)
  string(REGEX MATCHALL "<!-- ${kind}: [^ ]+ -->" markers "${page}")
  set(rest "${page}")
  foreach(marker IN LISTS markers)
    string(REGEX REPLACE "<!-- ${kind}: ([^ ]+) -->" "\\1" path "${marker}")
    # The block after this marker, not after an earlier one of the same file.
    markdown_block("${rest}" "${kind}: ${path}" "${DOC}" block)
    string(FIND "${rest}" "${marker}" at)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${rest}" ${at} -1 rest)
    if(NOT EXISTS "${TOP}/${path}")
      message(FATAL_ERROR "${DOC} shows ${path}, which is no file")
    endif()
    file(READ "${TOP}/${path}" sample)
    string(REPLACE "\r\n" "\n" sample "${sample}")
    if(kind STREQUAL "sample" AND NOT block STREQUAL sample)
      message(FATAL_ERROR "${DOC}'s block after \"${marker}\" is not ${path} as it stands")
    endif()
    if(kind STREQUAL "excerpt")
      # Whole lines: the block starts a line of the file and ends with a line end.
      string(FIND "\n${sample}" "\n${block}" within)
      if(block STREQUAL "" OR NOT block MATCHES "\n$" OR within LESS 0)
        message(FATAL_ERROR
          "${DOC}'s block after \"${marker}\" is not a run of lines of ${path} as they stand")
      endif()
    endif()
    list(APPEND shown "${path}")
    math(EXPR count "${count} + 1")
  endforeach()
endforeach()
file(GLOB files RELATIVE "${TOP}" "${TOP}/${SAMPLES}/*")
list(REMOVE_ITEM files "${SAMPLES}/CMakeLists.txt")
foreach(file IN LISTS files)
  string(FIND "${page}" "](${file})" linked)
  if(NOT file IN_LIST shown AND linked LESS 0)
    message(FATAL_ERROR "${DOC} neither shows nor links ${file}")
  endif()
endforeach()
message("${DOC}: ${count} blocks, each its sample or a run of its lines as they stand")
