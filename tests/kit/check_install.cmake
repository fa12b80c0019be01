# cmake -DBUILD_DIR=... -DPREFIX=... -DCC=... -DDLL_BASE=massprop|massprop64 -DCALLER=...
#       -P check_install.cmake
# cmake -DPREFIX=... -DWINE_RUN=... -P check_install.cmake
# Installs the build into PREFIX, stripped as ./dev package ships it, checks the layout,
# then builds caller.c against the installed header and import library alone. With
# WINE_RUN, runs that caller beside the installed DLL instead; a run that cannot run here
# (a 32-bit one where none runs) fails with wine-run's line, which ctest takes as a skip.
set(exe ${PREFIX}/bin/installed_caller.exe)
if(DEFINED WINE_RUN)
  execute_process(COMMAND ${WINE_RUN} ${exe} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(rc EQUAL 77)
    message(FATAL_ERROR "${out}")
  endif()
  # Kinds 3 and 6 answer 3.0 and 6.0 whatever runs on the desktop.
  if(NOT rc EQUAL 0 OR NOT out MATCHES "(^|\n)3 4008000000000000\n"
     OR NOT out MATCHES "(^|\n)6 4018000000000000\n")
    message(FATAL_ERROR "caller against the installed kit: exit ${rc}, printed:\n${out}")
  endif()
  return()
endif()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

foreach(file bin/${DLL_BASE}.dll include/massprop.h lib/lib${DLL_BASE}.dll.a
             lib/${DLL_BASE}.lib)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "install lacks ${file}")
  endif()
endforeach()
# The kit holds both builds in one tree: the 64-bit one lays down none of the 32-bit
# one's files, whose names and places stay as they were.
if(DLL_BASE STREQUAL "massprop64")
  foreach(file bin/massprop.dll bin/massprop-query.exe bin/sample-host.exe
               lib/libmassprop.dll.a lib/massprop.lib)
    if(EXISTS ${PREFIX}/${file})
      message(FATAL_ERROR "the 64-bit install lays down ${file}")
    endif()
  endforeach()
endif()

execute_process(COMMAND ${CC} -static -I${PREFIX}/include ${CALLER} -L${PREFIX}/lib
                        -l${DLL_BASE} -o ${exe}
                COMMAND_ERROR_IS_FATAL ANY)
