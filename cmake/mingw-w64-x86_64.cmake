# SPDX-License-Identifier: MIT
# Toolchain for Windows x64 with Debian's mingw-w64 cross compiler.
#
# It is the variant whose C++ threads are POSIX threads
# (g++-mingw-w64-x86-64-posix). The built programs run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GCC's runtime (libgcc, libstdc++, winpthread) goes into every program, so
# that it starts on a plain Windows with no DLL beside it but Windows' own.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# GCC for Windows cannot align the stack beyond 16 bytes (GCC bug 54412),
# so an aligned move of a 32-byte AVX2 value that it spills there could
# fault. The assembler writes every aligned vector move as an unaligned one,
# which costs the same on aligned data.
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
