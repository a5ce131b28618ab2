# SPDX-License-Identifier: MIT
# selsort_hardening: the compiler and linker hardening that every target gets.
#
# The set is what Debian builds its packages with (dpkg-buildflags with
# hardening=+all), so that a distribution can take the release build as it
# is. Each flag is tried with the toolchain first and left out where it is
# not understood, so that every preset builds with warnings as errors.

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)

add_library(selsort_hardening INTERFACE)
if(NOT SELSORT_HARDENING OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  return()
endif()

# Adds FLAG to the compile (and, with LINK, also the link) options when the
# toolchain takes it without a complaint.
function(selsort_harden_with flag)
  cmake_parse_arguments(arg "LINK" "" "" ${ARGN})
  string(MAKE_C_IDENTIFIER "${flag}" id)
  string(REGEX REPLACE "^_+" "" id "${id}")
  set(have SELSORT_HAVE_${id})
  if(arg_LINK)
    set(CMAKE_REQUIRED_LINK_OPTIONS "${flag}")
  endif()
  check_cxx_compiler_flag("${flag}" ${have})
  if(${have})
    target_compile_options(selsort_hardening INTERFACE "${flag}")
    if(arg_LINK)
      target_link_options(selsort_hardening INTERFACE "${flag}")
    endif()
  endif()
endfunction()

function(selsort_harden_link_with flag)
  string(MAKE_C_IDENTIFIER "${flag}" id)
  string(REGEX REPLACE "^LINKER_+" "" id "${id}")
  set(have SELSORT_HAVE_LINKER_${id})
  check_linker_flag(CXX "${flag}" ${have})
  if(${have})
    target_link_options(selsort_hardening INTERFACE "${flag}")
  endif()
endfunction()

# A format string that is not a literal, with no arguments, is a bug that
# lets input choose what printf reads.
target_compile_options(selsort_hardening INTERFACE -Wformat -Werror=format-security)

# On MinGW the canary and its failure handler come from libssp, which the
# static link puts into the program; it seeds the canary through ADVAPI32,
# which Windows has itself.
selsort_harden_with(-fstack-protector-strong LINK)

# The checked variants of memcpy, strcpy and the like need the optimiser's
# object sizes, so an unoptimised build would only be warned that it gets
# none. Level 3 also checks sizes known only at run time. The sanitizers
# check every access themselves, and calls to the checked variants would
# pass some of those checks by, so their builds go without.
if(NOT SELSORT_SANITIZE)
  check_cxx_source_compiles("
    #if !defined(__has_builtin)
    #error no __has_builtin
    #elif !__has_builtin(__builtin_dynamic_object_size)
    #error no __builtin_dynamic_object_size
    #endif
    int main() { return 0; }" SELSORT_HAVE_DYNAMIC_OBJECT_SIZE)
  if(SELSORT_HAVE_DYNAMIC_OBJECT_SIZE)
    set(fortify_level 3)
  else()
    set(fortify_level 2)
  endif()
  # -U first: a distribution's CPPFLAGS may bring a level of its own.
  target_compile_options(selsort_hardening INTERFACE
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${fortify_level}>")
endif()

if(WIN32)
  # Windows probes every new stack page itself and has no ELF relocations
  # to protect; what it has instead are these marks in the PE header:
  # relocatable anywhere in the 64-bit address space, no code run from data.
  selsort_harden_link_with(LINKER:--dynamicbase)
  selsort_harden_link_with(LINKER:--nxcompat)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    selsort_harden_link_with(LINKER:--high-entropy-va)
  endif()
  return()
endif()

selsort_harden_with(-fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  selsort_harden_with(-fcf-protection)
  if(SELSORT_HAVE_fcf_protection)
    # The linker marks a program as fit for indirect-branch tracking and
    # shadow stacks only when every object it links is marked, and Debian
    # 12's startup files (Scrt1.o, crti.o, crtbeginS.o) are not, though all
    # of our code is built for both. So the marks are set here. What they
    # claim of the startup code holds for shadow stacks, the one of the two
    # that Linux has for programs (from 6.6, where the C library asks
    # for it); it has no indirect-branch tracking for them.
    selsort_harden_link_with(LINKER:-z,shstk)
    selsort_harden_link_with(LINKER:-z,ibt)
  endif()
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  selsort_harden_with(-mbranch-protection=standard)
endif()

check_pie_supported(LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  set_property(TARGET selsort_hardening PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
endif()
# All relocations done before main, then their pages made read-only.
selsort_harden_link_with(LINKER:-z,relro)
selsort_harden_link_with(LINKER:-z,now)
