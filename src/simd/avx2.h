// SPDX-License-Identifier: MIT
// The AVX2 target: where it is built, how a region of code compiled for it
// is opened and closed, the run-time check that must pass before any of it
// is called (its row of simd/target_list.h), and its 32-byte vector type with the
// primitives that the block scan and the kernel are written against.
#ifndef SELSORT_SIMD_AVX2_H
#define SELSORT_SIMD_AVX2_H

#include <cstddef>
#include <cstdint>

#include "element_types.h"
#include "simd/target_common.h"

#if defined(__GNUC__) && defined(__x86_64__) && !defined(SELSORT_NO_AVX2)
#define SELSORT_HAVE_AVX2 1
// Keeps the target's row of the list of targets (simd/target_list.h).
#define SELSORT_IF_AVX2(...) __VA_ARGS__

#include <immintrin.h>

// Every function between these two is compiled for AVX2, and named inside
// selsort::internal::avx2, so that CI can tell it from the code every CPU
// runs.
#if defined(__clang__)
#define SELSORT_BEGIN_AVX2                                                               \
    _Pragma(                                                                             \
        "clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define SELSORT_END_AVX2 _Pragma("clang attribute pop")
#else
#define SELSORT_BEGIN_AVX2 _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define SELSORT_END_AVX2 _Pragma("GCC pop_options")
#endif
#define SELSORT_REGION_BEGIN_avx2 SELSORT_BEGIN_AVX2
#define SELSORT_REGION_END_avx2 SELSORT_END_AVX2

SELSORT_BEGIN_AVX2

namespace selsort::internal::avx2 {

using vec = std::int32_t __attribute__((vector_size(32)));
constexpr std::ptrdiff_t lanes = sizeof(vec) / sizeof(std::int32_t);
constexpr std::ptrdiff_t block_vectors = block_length / lanes;

// pack_lanes packs a vector in a register (take_hits, candidates-inl.h).
constexpr bool packs_in_register = true;

// block_hits takes few steps, so the read takes each block's hits as it
// reads the block (notes_hit_blocks: see read_noting, read-inl.h).
constexpr bool notes_hit_blocks = false;

// From any address: the loads of a scan's first vector and of the kernel's
// near elements are not aligned.
inline vec load(const value32* p)
{
    return vec(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

inline vec splat(std::int32_t x)
{
    return vec(_mm256_set1_epi32(x));
}

inline vec lane_min(vec a, vec b)
{
    return vec(_mm256_min_epi32(__m256i(a), __m256i(b)));
}

// The minimum of each lane over the block at `p`, by a tree rather than a
// chain, so that the minima of the pairs do not wait on each other.
inline vec block_minimum(const value32* p)
{
    static_assert(block_vectors == 8, "the tree below is for eight vectors");
    const vec m01 = lane_min(load(p), load(p + lanes));
    const vec m23 = lane_min(load(p + 2 * lanes), load(p + 3 * lanes));
    const vec m45 = lane_min(load(p + 4 * lanes), load(p + 5 * lanes));
    const vec m67 = lane_min(load(p + 6 * lanes), load(p + 7 * lanes));
    return lane_min(lane_min(m01, m23), lane_min(m45, m67));
}

inline std::int32_t horizontal_min(vec v)
{
    const auto w = __m256i(v);
    __m128i m = _mm_min_epi32(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(m);
}

// Bit l set when lane l of `mask` (all ones or all zeros per lane) is set.
inline unsigned lane_bits(vec mask)
{
    return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(__m256i(mask))));
}

inline unsigned lanes_below(vec v, vec bound)
{
    return lane_bits(v < bound);
}

// Bit i set for each element i of the block at `p` below `bound`. Four
// vectors' comparisons are packed to bytes and put back in element order
// (the packs work within each 16-byte half) for one byte mask: fewer steps
// than a mask from each.
inline std::uint64_t block_hits(const value32* p, vec bound)
{
    static_assert(block_vectors == 8, "the packs below are for two fours of vectors");
    const auto b = __m256i(bound);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    std::uint64_t hits = 0;
    for (std::ptrdiff_t half = 0; half < 2; ++half) {
        const value32* const q = p + half * 4 * lanes;
        const __m256i words =
            _mm256_packs_epi32(_mm256_cmpgt_epi32(b, __m256i(load(q))),
                               _mm256_cmpgt_epi32(b, __m256i(load(q + lanes))));
        const __m256i more =
            _mm256_packs_epi32(_mm256_cmpgt_epi32(b, __m256i(load(q + 2 * lanes))),
                               _mm256_cmpgt_epi32(b, __m256i(load(q + 3 * lanes))));
        const __m256i bytes =
            _mm256_permutevar8x32_epi32(_mm256_packs_epi16(words, more), order);
        hits |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes))}
                << (half * 32);
    }
    return hits;
}

// For each mask of the eight lanes, the lanes it sets, lowest first, three
// bits each: the permutation that packs them to the front of a vector.
struct lane_packing {
    std::uint32_t of[256];
    constexpr lane_packing() : of()
    {
        for (unsigned mask = 0; mask < 256; ++mask) {
            int packed = 0;
            for (unsigned lane = 0; lane < 8; ++lane)
                if ((mask >> lane & 1U) != 0)
                    of[mask] |= lane << (3 * packed++);
        }
    }
};
inline constexpr lane_packing packing{};

// Writes the lanes of `v` that `mask` (bit l for lane l) sets, and the same
// lanes of `at`, to the front of `values` and `positions`, in lane order,
// and returns how many; either may be written up to `lanes` elements on.
inline int pack_lanes(value32* values, position32* positions, vec v, vec at,
                      unsigned mask)
{
    const __m256i order = _mm256_and_si256(
        _mm256_srlv_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(packing.of[mask])),
                          _mm256_setr_epi32(0, 3, 6, 9, 12, 15, 18, 21)),
        _mm256_set1_epi32(7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(values),
                        _mm256_permutevar8x32_epi32(__m256i(v), order));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(positions),
                        _mm256_permutevar8x32_epi32(__m256i(at), order));
    return __builtin_popcount(mask);
}

}  // namespace selsort::internal::avx2

SELSORT_END_AVX2

#else
#define SELSORT_IF_AVX2(...)
#endif  // SELSORT_HAVE_AVX2

#endif
