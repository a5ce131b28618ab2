// SPDX-License-Identifier: MIT
// Where AVX2 code is built, how a region of it is opened and closed, and the
// run-time check that must pass before any of it is called.
#ifndef SELSORT_SIMD_TARGET_H
#define SELSORT_SIMD_TARGET_H

#if defined(__GNUC__) && defined(__x86_64__) && !defined(SELSORT_NO_AVX2)
#define SELSORT_HAVE_AVX2 1

// Every function between these two is compiled for AVX2, and named inside
// an `avx2` namespace, so that CI can tell it from the portable code.
#if defined(__clang__)
#define SELSORT_BEGIN_AVX2                                                               \
    _Pragma(                                                                             \
        "clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define SELSORT_END_AVX2 _Pragma("clang attribute pop")
#else
#define SELSORT_BEGIN_AVX2 _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define SELSORT_END_AVX2 _Pragma("GCC pop_options")
#endif

inline bool cpu_has_avx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

#endif  // SELSORT_HAVE_AVX2

inline bool cpu_has_baseline()
{
    return true;
}

#endif
