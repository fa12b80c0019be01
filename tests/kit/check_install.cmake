# cmake -DBUILD_DIR=... -DPREFIX=... -DCC=... -DDLL_BASE=massprop|massprop64 -DCALLER=...
#       -P check_install.cmake
# Installs the build into PREFIX, stripped as ./dev package ships it, checks the layout,
# then builds caller.c against the installed header and import library alone
# (kit_install_caller runs it).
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
                        -l${DLL_BASE} -o ${PREFIX}/bin/installed_caller.exe
                COMMAND_ERROR_IS_FATAL ANY)
