# 32-bit x86 Linux with Debian's cross compiler (i686-linux-gnu-g++): the code paths of the 32-bit
# DLL (x87 unit, SSE2 doubles, 32-bit integers) on Linux, for machines where Wine cannot start. The
# tests run under qemu's user-mode emulation, which needs no kernel support for 32-bit programs.
# A cross compiler rather than gcc -m32: Debian's multilib packages cannot be installed beside the
# other cross compilers (aarch64).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(KALVOR_SYSROOT /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${KALVOR_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Doubles in SSE registers, as in the DLL's build.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# GoogleTest built from source for this target; only the stage tests and the exports.
set(KALVOR_32BIT_LINUX ON CACHE BOOL "32-bit x86 Linux build, tests under emulation" FORCE)

# The loader searches /lib/i386-linux-gnu before the prefix's /lib, and qemu finds the host's own
# i386 libraries there (Wine's 32-bit side installs them): a libc of another build than the
# prefix's loader, with which a program hangs as soon as it starts a thread. The library path
# names the prefix's libraries first.
find_program(KALVOR_QEMU_I386 NAMES qemu-i386 qemu-i386-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KALVOR_QEMU_I386} -L ${KALVOR_SYSROOT} -E LD_LIBRARY_PATH=${KALVOR_SYSROOT}/lib)
