# SPDX-License-Identifier: MIT
# Linux on 64-bit ARM with Debian's cross toolchain (g++-aarch64-linux-gnu).
#
# The built programs run under qemu-user, which takes its libraries from the
# toolchain's sysroot, so tests need no ARM machine and no binfmt_misc.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The dynamic loader comes from the sysroot, but it would take the libraries
# that the build machine's ld.so.cache names, and with arm64 packages
# installed beside the build machine's (as for the Debian package's
# dependencies) that names theirs, of another glibc build than the loader:
# then a forked test process hangs. The library path puts the sysroot's
# first.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu
    -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)
