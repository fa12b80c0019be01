# Cross build for 64-bit Windows (x86-64); its tests run in a Wine prefix that runs 64-bit
# and 32-bit programs alike.
set(MASSPROP_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
