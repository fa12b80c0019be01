# cmake -DBUILD_DIR=... -DPREFIX=... -DCC=... -DPROCESSOR=i686|x86_64
#       -DDLL_BASE=massprop|massprop64 -DCALLER=... -DCONSUMER=... -DVERSION=X.Y.Z
#       -DLABEL=X.Y.Z|X.Y.Z+dev
#       -P check_install.cmake
# Installs the one build into an empty PREFIX (a path with a space), stripped as ./dev
# package ships it, and checks that it is a whole package of its bitness alone: the
# layout, the licence and the notices, a caller built from pkg-config's flags as the
# reference has them for such a path, the CMake consumer CONSUMER built through
# find_package(massprop VERSION EXACT) (a build after the release, LABEL X.Y.Z+dev:
# VERSION, and EXACT refused, in CMake and pkg-config alike), and "1.0 EXACT", a
# component and a consumer of the other bitness refused. On i386, a caller that declares the function without WINAPI must
# fail to link through the import library (and links against the DLL itself, which is
# why the reference says not to).
# kit_install_caller runs the caller (bin/installed_caller.exe) and the consumer
# (PREFIX-consumer/consumer.exe) beside the installed DLL.

file(REMOVE_RECURSE ${PREFIX} ${PREFIX}-consumer ${PREFIX}-refused ${PREFIX}-cdecl)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

if(DLL_BASE STREQUAL "massprop64")
  set(other massprop)
  set(other_processor i686)
else()
  set(other massprop64)
  set(other_processor x86_64)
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

# pkg-config, from the installed .pc alone, by the reference's line for a path with a
# space, with a cross build's PKG_CONFIG_SYSROOT_DIR set, which that line empties.
unset(ENV{PKG_CONFIG_PATH})
unset(ENV{PKG_CONFIG_LIBDIR})
set(ENV{PKG_CONFIG_SYSROOT_DIR} /usr/${PROCESSOR}-w64-mingw32)
set(ENV{KIT} ${PREFIX})
set(ENV{CC} ${CC})
set(ENV{CALLER} ${CALLER})
set(ENV{EXE} ${PREFIX}/bin/installed_caller.exe)
set(ENV{DLL_BASE} ${DLL_BASE})
execute_process(
  COMMAND sh -c [[eval "$CC -static \"$CALLER\" $(PKG_CONFIG_SYSROOT_DIR= PKG_CONFIG_PATH="$KIT/lib/pkgconfig" pkg-config --cflags --libs $DLL_BASE) -o \"$EXE\""]]
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the caller through pkg-config in ${PREFIX}:\n${out}")
endif()
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# Declared without WINAPI, the 32-bit function is looked for as _GetMassProp, which only
# the DLL itself offers, under its plain name.
if(PROCESSOR STREQUAL "i686")
  file(WRITE ${PREFIX}-cdecl/cdecl.c
       "typedef struct HWND__* HWND;\n"
       "double GetMassProp(HWND hwndParent, unsigned int kind);\n"
       "int main(void) { return (int)GetMassProp(0, 3); }\n")
  execute_process(COMMAND ${CC} ${PREFIX}-cdecl/cdecl.c -L${PREFIX}/lib -l${DLL_BASE}
                          -o ${PREFIX}-cdecl/through-import-library.exe
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(status EQUAL 0 OR NOT out MATCHES "undefined reference to `GetMassProp'")
    message(FATAL_ERROR "a cdecl declaration did not fail to link through "
                        "lib${DLL_BASE}.dll.a (${status}):\n${out}")
  endif()
  execute_process(COMMAND ${CC} ${PREFIX}-cdecl/cdecl.c ${PREFIX}/bin/${DLL_BASE}.dll
                          -o ${PREFIX}-cdecl/against-the-dll.exe
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "a cdecl declaration did not link against ${DLL_BASE}.dll itself, "
                        "as the reference says it does:\n${out}")
  endif()
endif()

# find_package, from the prefix alone, for an exact version; a component it has not is
# refused when asked for, and so is a consumer of the other bitness (ARGN: its
# processor, whose compiler is CC's of that triple).
function(consumer build request)
  set(processor ${PROCESSOR})
  set(cc ${CC})
  if(ARGN)
    set(processor ${ARGN})
    string(REPLACE "${PROCESSOR}-" "${processor}-" cc "${CC}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${CONSUMER} -B ${build} -G Ninja -DCMAKE_SYSTEM_NAME=Windows
            -DCMAKE_SYSTEM_PROCESSOR=${processor} -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_C_COMPILER=${cc} -DCMAKE_EXE_LINKER_FLAGS=-static
            -DCMAKE_PREFIX_PATH=${PREFIX} -DCALLER_SOURCE=${CALLER}
            "-DMASSPROP_REQUEST=${request}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(status ${status} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()
if(LABEL STREQUAL VERSION)
  set(request "${VERSION};EXACT")
else()
  set(request "${VERSION}")
endif()
consumer(${PREFIX}-consumer "${request}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR
          "find_package(massprop ${request}) in the installed ${DLL_BASE}:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${PREFIX}-consumer OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)
consumer(${PREFIX}-refused "1.0;COMPONENTS;nosuchcomponent")
if(status EQUAL 0 OR NOT out MATCHES "no components, so none named nosuchcomponent")
  message(FATAL_ERROR "find_package(massprop COMPONENTS nosuchcomponent) was not refused "
                      "as having no components:\n${out}")
endif()
file(REMOVE_RECURSE ${PREFIX}-refused)
consumer(${PREFIX}-refused "1.0" ${other_processor})
if(status EQUAL 0 OR NOT out MATCHES "lacks" OR NOT out MATCHES "/bin/${other}\\.dll")
  message(FATAL_ERROR "the installed ${DLL_BASE} served a consumer of the other bitness:\n${out}")
endif()
# A build after the release is not that release, for an EXACT request: its version file
# and its .pc file say the label.
if(NOT LABEL STREQUAL VERSION)
  file(REMOVE_RECURSE ${PREFIX}-refused)
  consumer(${PREFIX}-refused "${VERSION};EXACT")
  string(REPLACE "." "\\." label_pattern "${LABEL}")
  string(REPLACE "+" "\\+" label_pattern "${label_pattern}")
  if(status EQUAL 0 OR NOT out MATCHES "version: ${label_pattern}")
    message(FATAL_ERROR "find_package(massprop ${VERSION} EXACT) took ${LABEL}:\n${out}")
  endif()
  find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
  set(ENV{PKG_CONFIG_LIBDIR} ${PREFIX}/lib/pkgconfig)
  execute_process(COMMAND ${PKG_CONFIG} --exact-version=${VERSION} ${DLL_BASE}
                  RESULT_VARIABLE exact_status)
  execute_process(COMMAND ${PKG_CONFIG} --atleast-version=${VERSION} ${DLL_BASE}
                  RESULT_VARIABLE atleast_status)
  if(exact_status EQUAL 0 OR NOT atleast_status EQUAL 0)
    message(FATAL_ERROR "pkg-config: ${LABEL} taken as exactly ${VERSION} (${exact_status}) "
                        "or not as at least it (${atleast_status})")
  endif()
endif()
# EXACT compares all three parts, as CMake's version files do.
file(REMOVE_RECURSE ${PREFIX}-refused)
consumer(${PREFIX}-refused "1.0;EXACT")
string(REPLACE "." "\\." version_pattern "${VERSION}")
if(status EQUAL 0 OR NOT out MATCHES "version: ${version_pattern}")
  message(FATAL_ERROR "find_package(massprop 1.0 EXACT) was not refused:\n${out}")
endif()
