# Cross build for 32-bit Windows (i386).
set(MASSPROP_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
