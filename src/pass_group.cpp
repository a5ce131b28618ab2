// SPDX-License-Identifier: MIT
// The pass-group kernel built once per instruction set, and its dispatch.
#include "pass_group.h"

#if SELSORT_HAVE_PASS_GROUPS

#include <algorithm>
#include <atomic>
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

#include "pass_group_capacities.h"

}  // namespace portable

void find_group_minima_portable(const std::int32_t* first, const std::int32_t* last,
                                int passes, group_guess& guess, std::ptrdiff_t* minima)
{
    portable::find_group_minima_at_capacity(first, last, passes, guess, minima);
}

void find_group_minima_tiny_portable(const std::int32_t* first, const std::int32_t* last,
                                     int passes, group_guess& guess,
                                     std::ptrdiff_t* minima)
{
    portable::tiny::find_group_minima_with(first, last, passes, guess, minima);
}

#if SELSORT_HAVE_AVX2

// The same kernel with 32-byte vectors; it is only called once the CPU is
// known to have AVX2.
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

// The same kernel again, for this instruction set.
#include "pass_group_capacities.h"  // NOLINT(readability-duplicate-include)

}  // namespace avx2

void find_group_minima_avx2(const std::int32_t* first, const std::int32_t* last,
                            int passes, group_guess& guess, std::ptrdiff_t* minima)
{
    avx2::find_group_minima_at_capacity(first, last, passes, guess, minima);
}

void find_group_minima_tiny_avx2(const std::int32_t* first, const std::int32_t* last,
                                 int passes, group_guess& guess, std::ptrdiff_t* minima)
{
    avx2::tiny::find_group_minima_with(first, last, passes, guess, minima);
}

SELSORT_END_AVX2

#endif  // SELSORT_HAVE_AVX2

namespace {

constexpr implementation<group_kernel> kernel_table[] = {
#if SELSORT_HAVE_AVX2
    {"avx2", find_group_minima_avx2, cpu_has_avx2},
#endif
    {"portable", find_group_minima_portable, cpu_has_baseline},
};

constexpr implementation<group_kernel> tiny_kernel_table[] = {
#if SELSORT_HAVE_AVX2
    {"avx2", find_group_minima_tiny_avx2, cpu_has_avx2},
#endif
    {"portable", find_group_minima_tiny_portable, cpu_has_baseline},
};

}  // namespace

implementation_table<implementation<group_kernel>> group_kernels()
{
    return table_of(kernel_table);
}

implementation_table<implementation<group_kernel>> tiny_group_kernels()
{
    return table_of(tiny_kernel_table);
}

void find_group_minima(const std::int32_t* first, const std::int32_t* last, int passes,
                       group_guess& guess, std::ptrdiff_t* minima)
{
    static std::atomic<group_kernel> fastest{nullptr};
    const group_kernel kernel =
        kept_choice(fastest, group_kernels(), &implementation<group_kernel>::run);
    kernel(first, last, passes, guess, minima);
}

#endif  // SELSORT_HAVE_PASS_GROUPS
