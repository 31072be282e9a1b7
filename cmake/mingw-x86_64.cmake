# Cross toolchain: 64-bit Windows with mingw-w64, run under Wine (wine64).
set(KALVOR_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
