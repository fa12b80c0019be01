# cmake -DBUILD_DIR=... -DPREFIX=... -DCC=... -DPROCESSOR=i686|x86_64
#       -DDLL_BASE=massprop|massprop64 -DCALLER=... -DCONSUMER=... -P check_install.cmake
# cmake -DPREFIX=... -DWINE_RUN=... -P check_install.cmake
# Installs the one build into an empty PREFIX, stripped as ./dev package ships it, and
# checks that it is a whole package of its bitness alone: the layout, the licence and the
# notices, a caller built from pkg-config's flags, the CMake consumer CONSUMER built
# through find_package(massprop 1.0.0 EXACT), and a request for a component refused.
# With WINE_RUN, runs both programs beside the installed DLL instead; a run that cannot
# run here (a 32-bit one where none runs) fails with wine-run's line, which ctest takes as
# a skip.
set(programs ${PREFIX}/bin/installed_caller.exe ${PREFIX}-consumer/consumer.exe)
if(DEFINED WINE_RUN)
  foreach(exe IN LISTS programs)
    execute_process(COMMAND ${WINE_RUN} ${exe} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
    if(rc EQUAL 77)
      message(FATAL_ERROR "${out}")
    endif()
    # Kinds 3 and 6 answer 3.0 and 6.0 whatever runs on the desktop.
    if(NOT rc EQUAL 0 OR NOT out MATCHES "(^|\n)3 4008000000000000\n"
       OR NOT out MATCHES "(^|\n)6 4018000000000000\n")
      message(FATAL_ERROR "${exe} against the installed kit: exit ${rc}, printed:\n${out}")
    endif()
  endforeach()
  return()
endif()

file(REMOVE_RECURSE ${PREFIX} ${PREFIX}-consumer ${PREFIX}-refused)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

if(DLL_BASE STREQUAL "massprop64")
  set(other massprop)
else()
  set(other massprop64)
endif()
foreach(file bin/${DLL_BASE}.dll include/massprop.h lib/lib${DLL_BASE}.dll.a
             lib/${DLL_BASE}.lib lib/${DLL_BASE}.def lib/cmake/massprop/massprop-config.cmake
             lib/cmake/massprop/massprop-config-version.cmake lib/pkgconfig/${DLL_BASE}.pc
             LICENSE.txt THIRD-PARTY-NOTICES.txt README.md)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "install lacks ${file}")
  endif()
endforeach()
# The kit holds both builds in one tree: neither lays down a file of the other's, whose
# names and places stay as they were.
foreach(file bin/${other}.dll lib/lib${other}.dll.a lib/${other}.lib lib/${other}.def
             lib/pkgconfig/${other}.pc)
  if(EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "the ${DLL_BASE} install lays down ${file}")
  endif()
endforeach()

# pkg-config, from the installed .pc alone.
find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_LIBDIR} ${PREFIX}/lib/pkgconfig)
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs ${DLL_BASE} OUTPUT_VARIABLE flags
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(flags UNIX_COMMAND "${flags}")
list(GET programs 0 exe)
execute_process(COMMAND ${CC} -static ${CALLER} ${flags} -o ${exe} COMMAND_ERROR_IS_FATAL ANY)

# find_package, from the prefix alone, for an exact version; a component it has not is
# refused when asked for.
function(consumer build request)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${CONSUMER} -B ${build} -G Ninja -DCMAKE_SYSTEM_NAME=Windows
            -DCMAKE_SYSTEM_PROCESSOR=${PROCESSOR} -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_C_COMPILER=${CC} -DCMAKE_EXE_LINKER_FLAGS=-static
            -DCMAKE_PREFIX_PATH=${PREFIX} -DCALLER_SOURCE=${CALLER}
            "-DMASSPROP_REQUEST=${request}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(status ${status} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()
consumer(${PREFIX}-consumer "1.0.0;EXACT")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "find_package(massprop 1.0.0 EXACT) in the installed ${DLL_BASE}:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${PREFIX}-consumer OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)
consumer(${PREFIX}-refused "1.0;COMPONENTS;nosuchcomponent")
if(status EQUAL 0 OR NOT out MATCHES "no components, so none named nosuchcomponent")
  message(FATAL_ERROR "find_package(massprop COMPONENTS nosuchcomponent) was not refused "
                      "as having no components:\n${out}")
endif()
