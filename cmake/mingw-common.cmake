# Shared by the mingw-w64 toolchain files, which set KALVOR_MINGW_TARGET (the compiler triplet)
# and CMAKE_SYSTEM_PROCESSOR. The posix thread model gives the C++ thread library (GoogleTest
# needs it); everything is linked statically, so the programs need only Windows system DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${KALVOR_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KALVOR_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${KALVOR_MINGW_TARGET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KALVOR_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")

# Test programs run under Wine through the project's wrapper.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
