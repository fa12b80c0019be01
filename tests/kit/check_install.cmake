# cmake -DBUILD_DIR=... -DPREFIX=... -DCC=... -DCALLER=... -DWINE_RUN=... -P check_install.cmake
# Installs the win32 build into PREFIX, stripped as ./dev package ships it, checks the
# layout, then builds caller.c against the installed header and import library alone and
# runs it beside the installed DLL.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

foreach(file bin/massprop.dll include/massprop.h lib/libmassprop.dll.a lib/massprop.lib)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "install lacks ${file}")
  endif()
endforeach()

set(exe ${PREFIX}/bin/installed_caller.exe)
execute_process(COMMAND ${CC} -static -I${PREFIX}/include ${CALLER} -L${PREFIX}/lib
                        -lmassprop -o ${exe}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${WINE_RUN} ${exe} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
file(REMOVE ${exe})
# Kinds 3 and 6 answer 3.0 and 6.0 whatever runs on the desktop.
if(NOT rc EQUAL 0 OR NOT out MATCHES "(^|\n)3 4008000000000000\n"
   OR NOT out MATCHES "(^|\n)6 4018000000000000\n")
  message(FATAL_ERROR "caller against the installed kit: exit ${rc}, printed:\n${out}")
endif()
