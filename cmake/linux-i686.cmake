# 32-bit x86 Linux with the host's GCC (-m32): the code paths of the 32-bit DLL (x87 unit, SSE2
# doubles, 32-bit integers) on Linux, for machines where Wine cannot start. The tests run under
# qemu's user-mode emulation, which needs no kernel support for 32-bit programs.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

# Doubles in SSE registers, as in the DLL's build.
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")

# GoogleTest built from source for this target; only the stage tests and the exports.
set(KALVOR_32BIT_LINUX ON CACHE BOOL "32-bit x86 Linux build, tests under emulation" FORCE)

find_program(KALVOR_QEMU_I386 NAMES qemu-i386 qemu-i386-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KALVOR_QEMU_I386})
