# readme_build_lines(README KIT PROCESSOR TOOLCHAIN PROGRAMS): runs the build lines of
# the kit's README as a reader pastes them into a shell, in the kit's folder KIT: the
# block after "<!-- build: 32-bit -->" or "<!-- build: 64-bit -->" for PROCESSOR (i686,
# x86_64), and the one after "<!-- build: toolchain -->" with TOOLCHAIN in the
# environment. Writes the programs they make, relative to KIT, one a line, to PROGRAMS.
# The block after "<!-- build: windows-sdk -->" needs a Windows SDK and is only checked to
# hold nothing else; no other shell or batch block may stand in the README unmarked.

include(${CMAKE_CURRENT_LIST_DIR}/../../testing/markdown_block.cmake)

# The fenced block after "<!-- MARKER -->" in |page|, into |out|, one list item a line.
function(readme_block page marker out)
  markdown_block("${page}" "${marker}" "the kit's README" body)
  string(STRIP "${body}" body)
  string(REPLACE "\n" ";" lines "${body}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(readme_build_lines readme kit processor toolchain programs_file)
  file(READ ${readme} page)
  # The kit's README has CR LF line ends; a shell gets the lines pasted without them.
  string(REPLACE "\r\n" "\n" page "${page}")
  # Every shell or batch block but "Try it" is a marked build block.
  string(REGEX MATCHALL "\n```(sh|bat)\n" blocks "${page}")
  string(REGEX MATCHALL "<!-- build: [a-z0-9-]+ -->" markers "${page}")
  list(LENGTH blocks block_count)
  list(LENGTH markers marker_count)
  math(EXPR block_count "${block_count} - 1")
  if(NOT block_count EQUAL marker_count)
    message(FATAL_ERROR "the kit's README has ${block_count} shell or batch blocks besides "
                        "\"Try it\" but ${marker_count} build markers: ${markers}")
  endif()

  readme_block("${page}" "build: windows-sdk" sdk_lines)
  foreach(line IN LISTS sdk_lines)
    if(NOT line MATCHES "^cl " AND NOT line MATCHES "^clang --target=[a-z0-9_]+-pc-windows-msvc ")
      message(FATAL_ERROR "the Windows SDK block holds a line that needs none:\n  ${line}")
    endif()
  endforeach()

  if(processor STREQUAL "x86_64")
    set(bitness 64-bit)
    set(dll massprop64)
    set(other massprop)
  else()
    set(bitness 32-bit)
    set(dll massprop)
    set(other massprop64)
  endif()
  readme_block("${page}" "build: ${bitness}" lines)
  readme_block("${page}" "build: toolchain" toolchain_lines)
  list(APPEND lines ${toolchain_lines})

  # Only what the lines themselves say: no search path of the caller's helps pkg-config.
  unset(ENV{PKG_CONFIG_PATH})
  unset(ENV{PKG_CONFIG_LIBDIR})
  set(ENV{TOOLCHAIN} ${toolchain})
  set(programs "")
  set(built_text "")
  foreach(line IN LISTS lines)
    execute_process(COMMAND sh -c "${line}" WORKING_DIRECTORY ${kit}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "the kit's README's line failed (${status}):\n  ${line}\n${out}${err}")
    endif()
    string(APPEND built_text "${line}\n")
    if(line MATCHES " -o ([^ ]+)")
      list(APPEND programs ${CMAKE_MATCH_1})
    elseif(line MATCHES "^cmake --build ([^ ]+)$")
      set(dir ${CMAKE_MATCH_1})
      list(APPEND programs ${dir}/caller.exe ${dir}/caller-loaded.exe)
      if(NOT EXISTS ${kit}/${dir}/${dll}.dll OR EXISTS ${kit}/${dir}/${other}.dll)
        message(FATAL_ERROR "${line}: ${dir} should hold ${dll}.dll and not ${other}.dll")
      endif()
      # Each program alone gets the DLL beside it: the same configure line into a folder
      # of its own, one program built, the DLL taken away, the other built.
      string(REPLACE " -B ${dir} " " -B ${dir}-alone " alone "${configure}")
      execute_process(COMMAND sh -c "${alone}" WORKING_DIRECTORY ${kit}
                      OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
      foreach(target caller-loaded caller)
        file(REMOVE ${kit}/${dir}-alone/${dll}.dll)
        execute_process(COMMAND cmake --build ${dir}-alone --target ${target}
                        WORKING_DIRECTORY ${kit} RESULT_VARIABLE status
                        OUTPUT_VARIABLE out ERROR_VARIABLE out)
        if(NOT status EQUAL 0 OR NOT EXISTS ${kit}/${dir}-alone/${dll}.dll)
          message(FATAL_ERROR "${line} --target ${target} alone left no ${dll}.dll beside "
                              "it (${status}):\n${out}")
        endif()
      endforeach()
      file(REMOVE_RECURSE ${kit}/${dir}-alone)
    endif()
    if(line MATCHES "^cmake -S ")
      set(configure "${line}")
    endif()
  endforeach()

  # Every C sample is built, by every route.
  file(GLOB samples RELATIVE ${kit} ${kit}/examples/*.c)
  foreach(sample IN LISTS samples)
    string(FIND "${built_text}" " ${sample} " mentioned)
    if(mentioned LESS 0)
      message(FATAL_ERROR "no ${bitness} line of the kit's README builds ${sample}")
    endif()
  endforeach()
  set(text "")
  foreach(program IN LISTS programs)
    if(NOT EXISTS ${kit}/${program})
      message(FATAL_ERROR "the kit's README's lines made no ${program}")
    endif()
    string(APPEND text "${program}\n")
  endforeach()
  file(WRITE ${programs_file} "${text}")
endfunction()
