// SPDX-License-Identifier: MIT
// The 16-byte target, vec128, which every CPU runs: 16-byte vectors, what
// every 64-bit target has natively (SSE2 on x86-64, NEON on ARM64), in plain
// vector-extension code that compilers map to either, with the primitives
// that the kernel is written against.
#ifndef SELSORT_SIMD_VEC128_H
#define SELSORT_SIMD_VEC128_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "element_types.h"
#include "simd/target_common.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if SELSORT_HAVE_VECTORS

// Built like all other code.
#define SELSORT_REGION_BEGIN_vec128
#define SELSORT_REGION_END_vec128

namespace selsort::internal::vec128 {

using vec = std::int32_t __attribute__((vector_size(16)));
constexpr std::ptrdiff_t lanes = sizeof(vec) / sizeof(std::int32_t);
constexpr std::ptrdiff_t block_vectors = block_length / lanes;

// pack_lanes writes the lanes one by one, so take_hits (candidates-inl.h)
// takes a block's many hits in one loop over its mask instead.
constexpr bool packs_in_register = false;

// block_hits takes many steps (sixteen vectors, and without SSE2 a mask
// from each), so where most blocks have no hits the read makes it only for
// the blocks that have some (see read_noting, read-inl.h).
constexpr bool notes_hit_blocks = true;

inline vec load(const value32* p)
{
    vec v;
    std::memcpy(&v, p, sizeof v);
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

// The minimum of each lane over the block at `p`.
inline vec block_minimum(const value32* p)
{
    vec m = load(p);
    for (std::ptrdiff_t v = 1; v < block_vectors; ++v)
        m = lane_min(m, load(p + v * lanes));
    return m;
}

inline std::int32_t horizontal_min(vec v)
{
    return std::min(std::min(v[0], v[1]), std::min(v[2], v[3]));
}

// Bit l set when lane l of `mask` (all ones or all zeros per lane) is set.
inline unsigned lane_bits(vec mask)
{
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(__m128i(mask))));
#else
    return (mask[0] & 1U) | (mask[1] & 2U) | (mask[2] & 4U) | (mask[3] & 8U);
#endif
}

inline unsigned lanes_below(vec v, vec bound)
{
    return lane_bits(v < bound);
}

// Bit i set for each element i of the block at `p` below `bound`. With
// SSE2, four vectors' comparisons are packed to bytes for one byte mask:
// fewer steps than a mask from each.
inline std::uint64_t block_hits(const value32* p, vec bound)
{
    std::uint64_t hits = 0;
#if defined(__SSE2__)
    const auto b = __m128i(bound);
    for (std::ptrdiff_t quarter = 0; quarter < 4; ++quarter) {
        const value32* const q = p + quarter * 4 * lanes;
        const __m128i words =
            _mm_packs_epi32(_mm_cmplt_epi32(__m128i(load(q)), b),
                            _mm_cmplt_epi32(__m128i(load(q + lanes)), b));
        const __m128i more =
            _mm_packs_epi32(_mm_cmplt_epi32(__m128i(load(q + 2 * lanes)), b),
                            _mm_cmplt_epi32(__m128i(load(q + 3 * lanes)), b));
        hits |= std::uint64_t{static_cast<std::uint16_t>(
                    _mm_movemask_epi8(_mm_packs_epi16(words, more)))}
                << (quarter * 16);
    }
#else
    for (std::ptrdiff_t v = 0; v < block_vectors; ++v)
        hits |= std::uint64_t{lanes_below(load(p + v * lanes), bound)} << (v * lanes);
#endif
    return hits;
}

// Writes the lanes of `v` that `mask` (bit l for lane l) sets, and the same
// lanes of `at`, to the front of `values` and `positions`, in lane order,
// and returns how many; either may be written up to `lanes` elements on.
// Every lane is written, and the next goes past it only when it is kept:
// without a branch (see simd/target_common.h), where a loop over the mask
// mispredicted its end at nearly every vector of the list's cut.
inline int pack_lanes(value32* values, position32* positions, vec v, vec at,
                      unsigned mask)
{
    int packed = 0;
    for (std::ptrdiff_t lane = 0; lane < lanes; ++lane) {
        values[packed] = v[lane];
        positions[packed] = at[lane];
        packed += static_cast<int>(mask >> lane & 1U);
    }
    return packed;
}

}  // namespace selsort::internal::vec128

#endif  // SELSORT_HAVE_VECTORS

#endif
