# 64-bit ARM Linux (arm64) with Debian's cross compiler (aarch64-linux-gnu-g++): the library
# without the x87 unit, with NEON lanes and fused multiply-add. The tests run under qemu's
# user-mode emulation.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(KALVOR_SYSROOT /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${KALVOR_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GoogleTest built from source for this target.
set(KALVOR_CROSS_LINUX ON CACHE BOOL "Linux build for another processor, tests under emulation" FORCE)

find_program(KALVOR_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
# The prefix's libraries first, as for 32-bit x86 (linux-i686.cmake): a host with arm64 libraries
# of its own would otherwise lend them to the prefix's loader.
set(CMAKE_CROSSCOMPILING_EMULATOR ${KALVOR_QEMU_AARCH64} -L ${KALVOR_SYSROOT} -E LD_LIBRARY_PATH=${KALVOR_SYSROOT}/lib)
