# cmake -DZIP=... -DWORK=... -DCC=... -DPROCESSOR=i686|x86_64 -DDLL_BASE=massprop|massprop64
#       -DCONSUMER=... -DCALLER=... -DCLANG=... -DLLVM_DLLTOOL=... -DLLVM_MACHINE=...
#       -DMSVC_CALLER=... -DMSVC_SYSTEM_DEF=... -DTOOLCHAIN=... -DDLLTOOL=...
#       -P check_zip_consumer.cmake
# Unpacks the kit's zip (./dev package makes it) into WORK, checks every file against the
# zip's SHA256SUMS.txt, by itself and with sha256sum -c, and that the text for Windows
# users ends its lines in CR LF; then, from the unpacked files alone: runs in the kit's
# folder every
# line of the build blocks of the zip's README for this bitness and the toolchain block
# (with TOOLCHAIN, a cross toolchain file that sets CMAKE_FIND_ROOT_PATH_MODE_PACKAGE
# ONLY), as a reader pastes them into a shell, and lists the programs they make in
# WORK/programs.txt; builds the CMake consumer project CONSUMER (find_package,
# massprop::massprop, TARGET_RUNTIME_DLLS) twice, with mingw gcc (CALLER, through the
# .dll.a) and, as the README's lines that need a Windows SDK cannot run here, with clang
# for the MSVC target and lld-link (MSVC_CALLER, through the .lib); and CALLER once more
# through pkg-config, and through an import library that DLLTOOL makes from the kit's
# module definition. kit_zip_consumer_test and kit_zip_user_test run them all against
# the sample host.
# MASSPROP_KIT_ZIP_WORK in the environment, when set, names WORK instead: a run beside
# another of the same tree has a folder of its own.
if(DEFINED ENV{MASSPROP_KIT_ZIP_WORK})
  set(WORK $ENV{MASSPROP_KIT_ZIP_WORK})
endif()
file(REMOVE_RECURSE ${WORK})
# The zip tests need what this makes: without the zip it fails, and so do they.
include(${CMAKE_CURRENT_LIST_DIR}/unpack_kit.cmake)
unpack_kit(${WORK}/unpacked)
set(sums SHA256SUMS.txt)
if(NOT EXISTS ${kit}/${sums})
  message(FATAL_ERROR "the zip holds no ${name}/${sums}")
endif()

# Every file but the list itself is listed, with the hash it has (file(STRINGS) drops
# the CR of each line).
file(STRINGS ${kit}/${sums} lines)
set(listed "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([0-9a-f]+)  (.+)$")
    message(FATAL_ERROR "${sums}: a line of another form: '${line}'")
  endif()
  set(expected ${CMAKE_MATCH_1})
  set(path ${CMAKE_MATCH_2})
  file(SHA256 ${kit}/${path} actual)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${path}: SHA-256 ${actual}, ${sums} says ${expected}")
  endif()
  list(APPEND listed ${path})
endforeach()
file(GLOB_RECURSE files RELATIVE ${kit} ${kit}/*)
list(REMOVE_ITEM files ${sums})
list(SORT files)
list(SORT listed)
if(NOT files STREQUAL listed)
  message(FATAL_ERROR "${sums} lists ${listed}\nthe zip holds ${files}")
endif()
# As the README has a user check it.
execute_process(COMMAND sha256sum -c --quiet ${sums} WORKING_DIRECTORY ${kit}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "sha256sum -c ${sums} in the kit failed (${status}):\n${out}")
endif()

# The text a Windows user opens, in Notepad or the VBA editor's File > Import File: every
# line ends in CR LF.
file(GLOB examples RELATIVE ${kit} ${kit}/examples/* ${kit}/docs/*)
foreach(file README.md LICENSE.txt THIRD-PARTY-NOTICES.txt CHANGELOG.md ${sums} ${examples})
  file(READ ${kit}/${file} text HEX)
  # Each byte as two hex digits and a space: no LF (0a) but after a CR (0d), and one last.
  string(REGEX REPLACE "(..)" "\\1 " bytes "${text}")
  string(REPLACE "0d 0a " "" bare "${bytes}")
  if(bare MATCHES "(^| )0a " OR NOT bytes MATCHES "0d 0a $")
    message(FATAL_ERROR "${name}/${file} has lines that do not end in CR LF")
  endif()
endforeach()

# Both builds, the programs to try them with, the packages, the licence and the notices.
foreach(file LICENSE.txt THIRD-PARTY-NOTICES.txt CHANGELOG.md README.md bin/massprop.dll
             bin/massprop64.dll bin/massprop-query.exe bin/sample-host.exe
             bin/massprop-query64.exe bin/sample-host64.exe
             examples/sample-session.txt examples/CMakeLists.txt examples/caller.c
             examples/caller-loaded.c examples/MassProp.bas examples/massprop.py
             examples/MassPropSample.cs examples/massprop.js examples/massprop.ahk
             docs/faq.md docs/reference.md docs/how-it-reads.md include/massprop.h lib/massprop.def lib/massprop64.def lib/libmassprop.dll.a
             lib/libmassprop64.dll.a lib/massprop.lib lib/massprop64.lib
             lib/cmake/massprop/massprop-config.cmake
             lib/cmake/massprop/massprop-config-version.cmake lib/pkgconfig/massprop.pc
             lib/pkgconfig/massprop64.pc)
  if(NOT EXISTS ${kit}/${file})
    message(FATAL_ERROR "the zip lacks ${name}/${file}")
  endif()
endforeach()
# Each binary of the bitness its name says: PE32 (optional header magic 10b) or PE32+
# (20b); and unsigned, as the reference says: its certificate table (the fifth data
# directory, 96 or 112 bytes into the optional header) is empty.
foreach(file massprop.dll massprop-query.exe sample-host.exe massprop64.dll
             massprop-query64.exe sample-host64.exe)
  file(READ ${kit}/bin/${file} pe_offset OFFSET 60 LIMIT 4 HEX)
  string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1" pe_offset "${pe_offset}")
  math(EXPR magic_offset "${pe_offset} + 24")
  file(READ ${kit}/bin/${file} magic OFFSET ${magic_offset} LIMIT 2 HEX)
  if(file MATCHES "64\\.")
    set(expected 0b02)
  else()
    set(expected 0b01)
  endif()
  if(NOT magic STREQUAL expected)
    message(FATAL_ERROR "${name}/bin/${file}: optional header magic ${magic}, not ${expected}")
  endif()
  if(file MATCHES "64\\.")
    math(EXPR certificates_offset "${magic_offset} + 112 + 4 * 8")
  else()
    math(EXPR certificates_offset "${magic_offset} + 96 + 4 * 8")
  endif()
  file(READ ${kit}/bin/${file} certificates OFFSET ${certificates_offset} LIMIT 8 HEX)
  if(NOT certificates STREQUAL "0000000000000000")
    message(FATAL_ERROR "${name}/bin/${file} is signed (certificate table ${certificates})")
  endif()
endforeach()
# The README is the kit's own, for a user of the zip: nothing of building this project.
file(READ ${kit}/README.md readme)
if(readme MATCHES "\\./dev |build/win32" OR NOT readme MATCHES "sample-host")
  message(FATAL_ERROR "${name}/README.md is not the kit's own README")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/readme_build_lines.cmake)

# consumer(BUILD_DIR ARGS...): the consumer, cross-built as the kit's README has it
# (CMAKE_PREFIX_PATH names the kit), with the DLL of its bitness beside it, and only that.
function(consumer build)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${CONSUMER} -B ${build} -G Ninja -DCMAKE_SYSTEM_NAME=Windows
            -DCMAKE_SYSTEM_PROCESSOR=${PROCESSOR} -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_PREFIX_PATH=${kit} ${ARGN}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} OUTPUT_QUIET
                  COMMAND_ERROR_IS_FATAL ANY)
  foreach(dll massprop massprop64)
    if(dll STREQUAL DLL_BASE AND NOT EXISTS ${build}/${dll}.dll)
      message(FATAL_ERROR "the consumer's build did not copy ${dll}.dll beside it")
    elseif(NOT dll STREQUAL DLL_BASE AND EXISTS ${build}/${dll}.dll)
      message(FATAL_ERROR "the consumer's build copied ${dll}.dll, of the other bitness")
    endif()
  endforeach()
endfunction()

set(build ${WORK}/consumer)
consumer(${build} -DCMAKE_C_COMPILER=${CC} -DCMAKE_EXE_LINKER_FLAGS=-static
         -DCALLER_SOURCE=${CALLER})

# The MSVC-style consumer. With no C run-time of that target here, CMake is told what it
# cannot find out by linking a test program: that the compiler works, and the pointer
# size; the link pulls in no default library.
if(PROCESSOR STREQUAL "x86_64")
  set(pointer_size 8)
else()
  set(pointer_size 4)
endif()
file(MAKE_DIRECTORY ${WORK}/msvc-consumer)
execute_process(COMMAND ${LLVM_DLLTOOL} -m ${LLVM_MACHINE} -k -d ${MSVC_SYSTEM_DEF}
                        -l ${WORK}/msvc-consumer-system.lib
                COMMAND_ERROR_IS_FATAL ANY)
consumer(${WORK}/msvc-consumer -DCMAKE_C_COMPILER=${CLANG}
         -DCMAKE_C_COMPILER_TARGET=${PROCESSOR}-pc-windows-msvc
         -DCMAKE_C_COMPILER_WORKS=ON -DCMAKE_SIZEOF_VOID_P=${pointer_size}
         -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_C_STANDARD_LIBRARIES=
         -DCALLER_SOURCE=${MSVC_CALLER} -DNO_CRT_SYSTEM_LIB=${WORK}/msvc-consumer-system.lib)
file(READ ${WORK}/msvc-consumer/build.ninja rules)
if(NOT rules MATCHES "lib/${DLL_BASE}\\.lib")
  message(FATAL_ERROR "the MSVC-style consumer is not linked through ${DLL_BASE}.lib")
endif()

# pkg-config, from the kit's own .pc file wherever the kit lies.
find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${kit}/lib/pkgconfig)
set(ENV{PKG_CONFIG_LIBDIR} ${kit}/lib/pkgconfig)
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs ${DLL_BASE} OUTPUT_VARIABLE flags
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(flags UNIX_COMMAND "${flags}")
execute_process(COMMAND ${CC} -static ${CALLER} ${flags} -o ${build}/pkg_config_consumer.exe
                COMMAND_ERROR_IS_FATAL ANY)

# An import library of the user's own, from the kit's module definition, as the README
# has it: -k keeps the 32-bit name plain, which is the one the DLL exports.
execute_process(COMMAND ${DLLTOOL} -k -d lib/${DLL_BASE}.def -D ${DLL_BASE}.dll
                        -l ${build}/libfromdef.dll.a
                WORKING_DIRECTORY ${kit} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CC} -static -I${kit}/include ${CALLER} ${build}/libfromdef.dll.a
                        -o ${build}/def_consumer.exe
                COMMAND_ERROR_IS_FATAL ANY)

# The README's build lines, as they stand, after the checks: they add files to the kit.
readme_build_lines(${kit}/README.md ${kit} ${PROCESSOR} ${TOOLCHAIN} ${WORK}/programs.txt)
message("kit zip: ${name}.zip checked against its SHA256SUMS; consumer built in ${build}; "
        "the README's build lines run")
