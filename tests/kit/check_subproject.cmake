# cmake -DSOURCE=... -DWORK=... -DTRIPLE=... -DPROCESSOR=i686|x86_64
#       -DDLL_BASE=massprop|massprop64 -DCALLER=... -DCONSUMER=... -DTOOLCHAIN=...
#       -P check_subproject.cmake
# The source tree SOURCE as another project's build takes it in: its files (in a git
# checkout those git tracks or would, changes included; in a tree unpacked from a source
# archive every file but build/) committed to a git repository of their own in WORK,
# which the consumer project CONSUMER adds with FetchContent, configured with a toolchain
# file of its own for TRIPLE (the template TOOLCHAIN, filled in), built and installed. Checks that configuring warns of
# nothing, that the build makes the consumer and the DLL of its bitness, beside it, and
# nothing else of the tree's (no test, no tool, no -Werror), and that the install lays
# down the consumer alone. kit_subproject_test runs the consumer against the sample host.
file(REMOVE_RECURSE ${WORK})
set(repo ${WORK}/massprop.git)
file(MAKE_DIRECTORY ${repo})
# A tree unpacked inside another checkout is no checkout of its own: git would answer
# for the outer one.
execute_process(COMMAND git -C ${SOURCE} rev-parse --show-toplevel
                RESULT_VARIABLE no_git OUTPUT_VARIABLE toplevel
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
file(REAL_PATH ${SOURCE} source)
if(NOT no_git AND EXISTS "${toplevel}")
  file(REAL_PATH ${toplevel} toplevel)
endif()
if(NOT no_git AND toplevel STREQUAL source)
  execute_process(
    COMMAND git -C ${SOURCE} ls-files -z --cached --others --exclude-standard
    COMMAND tar -C ${SOURCE} --null --files-from=- --ignore-failed-read -cf -
    COMMAND tar -C ${repo} -xf -
    COMMAND_ERROR_IS_FATAL ANY)
else()
  execute_process(
    COMMAND tar -C ${SOURCE} --exclude=./build -cf - .
    COMMAND tar -C ${repo} -xf -
    COMMAND_ERROR_IS_FATAL ANY)
endif()
foreach(step "init -q -b main" "add -A" "commit -q -m sources")
  separate_arguments(args UNIX_COMMAND "${step}")
  execute_process(COMMAND git -c core.autocrlf=false -c commit.gpgsign=false
                          -c user.name=kit -c user.email=kit@test
                          ${args}
                  WORKING_DIRECTORY ${repo} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endforeach()

configure_file(${TOOLCHAIN} ${WORK}/toolchain.cmake @ONLY)
set(build ${WORK}/build)
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${CONSUMER} -B ${build} -G Ninja
          --toolchain ${WORK}/toolchain.cmake -DCMAKE_BUILD_TYPE=Release
          -DMASSPROP_REPOSITORY=file://${repo} -DCALLER_SOURCE=${CALLER}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR out MATCHES "CMake (Warning|Deprecation)")
  message(FATAL_ERROR "configuring the consumer (${status}):\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} -j 4
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building the consumer (${status}):\n${out}")
endif()

# What the build made (CMake's own probes aside): the consumer and the DLL beside it, and
# of the tree's, the DLL, its import library and the static libraries it is linked from.
file(GLOB_RECURSE made RELATIVE ${build} ${build}/*.exe ${build}/*.dll ${build}/*.a
     ${build}/*.lib)
list(FILTER made EXCLUDE REGEX "^CMakeFiles/")
list(SORT made)
set(tree _deps/massprop-build)
set(expected consumer.exe ${DLL_BASE}.dll ${tree}/${DLL_BASE}.dll ${tree}/lib${DLL_BASE}.dll.a
    ${tree}/libmassprop_analysis.a ${tree}/libmassprop_host.a ${tree}/libmassprop_query.a)
list(SORT expected)
if(NOT made STREQUAL expected)
  message(FATAL_ERROR "the consumer's build made\n  ${made}\nand not just\n  ${expected}")
endif()
file(READ ${build}/build.ninja rules)
if(rules MATCHES "-Werror")
  message(FATAL_ERROR "the tree is built with -Werror in the consumer's build")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${build} --prefix ${WORK}/installed
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE installed RELATIVE ${WORK}/installed ${WORK}/installed/*)
if(NOT installed STREQUAL "bin/consumer.exe")
  message(FATAL_ERROR
          "the consumer's install laid down ${installed}, not just bin/consumer.exe")
endif()
message("kit subproject: ${DLL_BASE}.dll built from a FetchContent clone, beside "
        "${build}/consumer.exe")
