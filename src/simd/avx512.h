// SPDX-License-Identifier: MIT
// The AVX-512 target (F, BW and VL, and with VBMI and VBMI2 for the byte
// permutes and compresses): where it is built, how a region of code compiled
// for it is opened and closed, and the run-time checks that must pass before
// any of it is called. Its vector vocabulary for the kernel and the block
// scan, as simd/avx2.h has AVX2's, is still to come.
#ifndef SELSORT_SIMD_AVX512_H
#define SELSORT_SIMD_AVX512_H

#if defined(__GNUC__) && defined(__x86_64__) && !defined(SELSORT_NO_AVX512)
#define SELSORT_HAVE_AVX512 1

// Every function between these two is compiled for AVX-512 F, BW and VL, and
// named inside an `avx512` namespace or with an `_avx512` suffix, so that CI
// can tell it from the rest.
#if defined(__clang__)
#define SELSORT_BEGIN_AVX512                                                             \
    _Pragma(                                                                             \
        "clang attribute push(__attribute__((target(\"avx512f,avx512bw,avx512vl\"))), \
apply_to = function)")
#define SELSORT_END_AVX512 _Pragma("clang attribute pop")
#else
#define SELSORT_BEGIN_AVX512                                                             \
    _Pragma("GCC push_options") _Pragma("GCC target(\"avx512f,avx512bw,avx512vl\")")
#define SELSORT_END_AVX512 _Pragma("GCC pop_options")
#endif

// The same with VBMI and VBMI2 as well (byte permutes and compresses), and
// the population count and BMI2's bit extraction, which every CPU with them
// has.
#if defined(__clang__)
#define SELSORT_BEGIN_AVX512_VBMI2                                                       \
    _Pragma("clang attribute push(__attribute__((target(\"avx512f,avx512bw,avx512vl,\
avx512vbmi,avx512vbmi2,popcnt,bmi2\"))), apply_to = function)")
#define SELSORT_END_AVX512_VBMI2 _Pragma("clang attribute pop")
#else
#define SELSORT_BEGIN_AVX512_VBMI2                                                       \
    _Pragma("GCC push_options") _Pragma(                                                 \
        "GCC target(\"avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,popcnt,bmi2\")")
#define SELSORT_END_AVX512_VBMI2 _Pragma("GCC pop_options")
#endif

// GCC 12's AVX-512 intrinsics start some results from an undefined vector
// (`__Y = __Y`), which its own uninitialised-use warning then reports
// wherever they are inlined (GCC bug 105593, mended in GCC 13). Files of
// AVX-512 code open their code with the first and close it with the second.
#if defined(__clang__)
#define SELSORT_BEGIN_AVX512_WARNINGS
#define SELSORT_END_AVX512_WARNINGS
#else
#define SELSORT_BEGIN_AVX512_WARNINGS                                                    \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wuninitialized\"") \
        _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define SELSORT_END_AVX512_WARNINGS _Pragma("GCC diagnostic pop")
#endif

inline bool cpu_has_avx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 &&
           __builtin_cpu_supports("avx512bw") != 0 &&
           __builtin_cpu_supports("avx512vl") != 0;
}

inline bool cpu_has_avx512_vbmi2()
{
    return cpu_has_avx512() && __builtin_cpu_supports("avx512vbmi") != 0 &&
           __builtin_cpu_supports("avx512vbmi2") != 0 &&
           __builtin_cpu_supports("popcnt") != 0 && __builtin_cpu_supports("bmi2") != 0;
}

#endif  // SELSORT_HAVE_AVX512

#endif
