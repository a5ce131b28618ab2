// SPDX-License-Identifier: MIT
// What the pass-group kernel is written against, for each instruction set:
// a namespace with its vector type and the few primitives that plain
// vector-extension code cannot express well, and the headers the kernel
// uses. A file that builds the kernel includes this, then
// pass_group_kernel.h within each of these namespaces.
#ifndef SELSORT_PASS_GROUP_ISA_H
#define SELSORT_PASS_GROUP_ISA_H

#include "pass_group.h"

#if SELSORT_HAVE_PASS_GROUPS

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "debug_check.h"
#include "kth_smallest.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Each instruction set gets a namespace with its vector type and the few
// primitives that plain vector-extension code cannot express well; the
// kernel itself, with the generic primitives, is the same text in all of
// them.

// 16-byte vectors are what every 64-bit target has natively: SSE2 on x86-64,
// NEON on ARM64. Plain vector-extension code, which compilers map to either.
namespace portable {

using vec = std::int32_t __attribute__((vector_size(16)));

// Bit l set when lane l of `mask` (all ones or all zeros per lane) is set.
inline unsigned lane_bits(vec mask)
{
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(__m128i(mask))));
#else
    return (mask[0] & 1U) | (mask[1] & 2U) | (mask[2] & 4U) | (mask[3] & 8U);
#endif
}

inline bool any_lane(vec mask)
{
    std::uint64_t words[2];
    std::memcpy(words, &mask, sizeof words);
    return (words[0] | words[1]) != 0;
}

inline std::int32_t horizontal_min(vec v)
{
    return std::min(std::min(v[0], v[1]), std::min(v[2], v[3]));
}

}  // namespace portable

#if SELSORT_HAVE_AVX2

// 32-byte vectors; code built for them is only called once the CPU is known
// to have AVX2.
SELSORT_BEGIN_AVX2

namespace avx2 {

using vec = std::int32_t __attribute__((vector_size(32)));

inline unsigned lane_bits(vec mask)
{
    return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(__m256i(mask))));
}

inline bool any_lane(vec mask)
{
    const auto m = __m256i(mask);
    return _mm256_testz_si256(m, m) == 0;
}

inline std::int32_t horizontal_min(vec v)
{
    const auto w = __m256i(v);
    __m128i m = _mm_min_epi32(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(m);
}

}  // namespace avx2

SELSORT_END_AVX2

#endif  // SELSORT_HAVE_AVX2

#endif  // SELSORT_HAVE_PASS_GROUPS

#endif
