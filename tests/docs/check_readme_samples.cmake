# cmake -DDOC=README.md -DTOP=... -DSAMPLES=kit/examples -P check_readme_samples.cmake
# The samples are files (in SAMPLES, which the kit carries as its examples/); a page may
# show them, each in the fenced block after a line "<!-- sample: PATH -->", PATH
# relative to TOP. Every such block must be its file as it stands, and every sample file
# (CMakeLists.txt aside) must be shown.
cmake_minimum_required(VERSION 3.21)
file(READ "${DOC}" page)
string(REGEX MATCHALL "<!-- sample: [^ ]+ -->" markers "${page}")
set(shown "")
foreach(marker IN LISTS markers)
  string(REGEX REPLACE "<!-- sample: ([^ ]+) -->" "\\1" path "${marker}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/readme-sample-check.txt")
  execute_process(COMMAND ${CMAKE_COMMAND} "-DDOC=${DOC}" "-DMARKER=sample: ${path}"
                          "-DOUT=${out}" -P ${CMAKE_CURRENT_LIST_DIR}/extract_sample.cmake
                  COMMAND_ERROR_IS_FATAL ANY)
  if(NOT EXISTS "${TOP}/${path}")
    message(FATAL_ERROR "${DOC} shows ${path}, which is no file")
  endif()
  file(READ "${out}" block)
  file(READ "${TOP}/${path}" sample)
  file(REMOVE "${out}")
  if(NOT block STREQUAL sample)
    message(FATAL_ERROR "${DOC}'s block after \"${marker}\" is not ${path} as it stands")
  endif()
  list(APPEND shown "${path}")
endforeach()
file(GLOB files RELATIVE "${TOP}" "${TOP}/${SAMPLES}/*")
list(REMOVE_ITEM files "${SAMPLES}/CMakeLists.txt")
foreach(file IN LISTS files)
  if(NOT file IN_LIST shown)
    message(FATAL_ERROR "${DOC} does not show ${file}")
  endif()
endforeach()
list(LENGTH shown count)
message("${DOC}: ${count} samples, each its file as it stands")
