// SPDX-License-Identifier: MIT
// The AVX-512 target (F, BW and VL, and with VBMI and VBMI2 for the byte
// permutes and compresses): where it is built, how a region of code compiled
// for it is opened and closed (the features each region needs are its row
// of simd/target_list.h), and the vector type with the primitives that the kernel
// is written against.
#ifndef SELSORT_SIMD_AVX512_H
#define SELSORT_SIMD_AVX512_H

#include <cstddef>
#include <cstdint>

#include "element_types.h"
#include "simd/target_common.h"

#if defined(__GNUC__) && defined(__x86_64__) && !defined(SELSORT_NO_AVX512)
#define SELSORT_HAVE_AVX512 1
// Keeps the target's row of the list of targets (simd/target_list.h).
#define SELSORT_IF_AVX512(...) __VA_ARGS__

// Every function between these two is compiled for AVX-512 F, BW and VL, and
// named inside selsort::internal::avx512 or with an `_avx512` suffix, so
// that CI can tell it from the rest.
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

#define SELSORT_REGION_BEGIN_avx512 SELSORT_BEGIN_AVX512_WARNINGS SELSORT_BEGIN_AVX512
#define SELSORT_REGION_END_avx512 SELSORT_END_AVX512 SELSORT_END_AVX512_WARNINGS

#include <immintrin.h>

SELSORT_BEGIN_AVX512_WARNINGS
SELSORT_BEGIN_AVX512

namespace selsort::internal::avx512 {

// 64-byte vectors: on long suffixes they read faster than AVX2's 32 bytes.
using vec = std::int32_t __attribute__((vector_size(64)));
constexpr std::ptrdiff_t lanes = sizeof(vec) / sizeof(std::int32_t);
constexpr std::ptrdiff_t block_vectors = block_length / lanes;

// pack_lanes packs a vector in a register (take_hits, candidates-inl.h).
constexpr bool packs_in_register = true;

// block_hits takes few steps, so the read takes each block's hits as it
// reads the block (notes_hit_blocks: see read_noting, read-inl.h).
constexpr bool notes_hit_blocks = false;

inline vec load(const value32* p)
{
    vec v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline vec splat(std::int32_t x)
{
    return vec{} + x;
}

inline vec lane_min(vec a, vec b)
{
    return a < b ? a : b;
}

// The minimum of each lane over the block at `p`, by a tree. Written out,
// not as a loop over an array of vectors: GCC counts such an array as the
// caller's stack when it weighs inlining this.
inline vec block_minimum(const value32* p)
{
    static_assert(block_vectors == 4, "the tree below is for four vectors");
    return lane_min(lane_min(load(p), load(p + lanes)),
                    lane_min(load(p + 2 * lanes), load(p + 3 * lanes)));
}

inline std::int32_t horizontal_min(vec v)
{
    const auto w = __m512i(v);
    const __m512i halves = _mm512_min_epi32(w, _mm512_shuffle_i32x4(w, w, 0x4E));
    const __m512i quarters =
        _mm512_min_epi32(halves, _mm512_shuffle_i32x4(halves, halves, 0xB1));
    __m128i m = _mm512_castsi512_si128(quarters);
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(m);
}

// Bit l set when lane l of `mask` (all ones or all zeros per lane) is set.
inline unsigned lane_bits(vec mask)
{
    const auto m = __m512i(mask);
    return _mm512_test_epi32_mask(m, m);
}

// lane_bits(v < bound), compared straight into a mask register: GCC makes
// a vector of the comparison first, and tests it back into one.
inline unsigned lanes_below(vec v, vec bound)
{
    return _mm512_cmplt_epi32_mask(__m512i(v), __m512i(bound));
}

// Bit i set for each element i of the block at `p` below `bound`: the four
// masks joined in mask registers.
inline std::uint64_t block_hits(const value32* p, vec bound)
{
    static_assert(block_vectors == 4, "the joins below are for four vectors");
    const auto b = __m512i(bound);
    const __mmask32 low =
        _mm512_kunpackw(_mm512_cmplt_epi32_mask(__m512i(load(p + lanes)), b),
                        _mm512_cmplt_epi32_mask(__m512i(load(p)), b));
    const __mmask32 high =
        _mm512_kunpackw(_mm512_cmplt_epi32_mask(__m512i(load(p + 3 * lanes)), b),
                        _mm512_cmplt_epi32_mask(__m512i(load(p + 2 * lanes)), b));
    return _cvtmask64_u64(_mm512_kunpackd(high, low));
}

// Writes the lanes of `v` that `mask` (bit l for lane l) sets, and the same
// lanes of `at`, to the front of `values` and `positions`, in lane order,
// and returns how many; either may be written up to `lanes` elements on. A
// compress into a register, then a store: a compress into memory is slow on
// some CPUs.
inline int pack_lanes(value32* values, position32* positions, vec v, vec at,
                      unsigned mask)
{
    const auto k = static_cast<__mmask16>(mask);
    _mm512_storeu_si512(values, _mm512_maskz_compress_epi32(k, __m512i(v)));
    _mm512_storeu_si512(positions, _mm512_maskz_compress_epi32(k, __m512i(at)));
    return __builtin_popcount(mask);
}

}  // namespace selsort::internal::avx512

SELSORT_END_AVX512
SELSORT_END_AVX512_WARNINGS

#else
#define SELSORT_IF_AVX512(...)
#endif  // SELSORT_HAVE_AVX512

#endif
