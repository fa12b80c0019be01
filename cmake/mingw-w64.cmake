# Cross build for Windows with Debian's mingw-w64, for the processor that the including
# toolchain file sets in MASSPROP_MINGW_PROCESSOR (i686 or x86_64); ctest runs the results
# under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MASSPROP_MINGW_PROCESSOR})
set(triple ${MASSPROP_MINGW_PROCESSOR}-w64-mingw32)

# The posix thread model: its libstdc++ has std::mutex and std::thread (GoogleTest needs
# them); -static links winpthread into the programs, so nothing beyond system DLLs is
# imported. The DLL links none of it (see the massprop target).
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs carry their run-time with them, so Wine needs no mingw DLLs on its path.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run")
