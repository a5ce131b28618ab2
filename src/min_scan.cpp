// SPDX-License-Identifier: MIT
// The block scans for one pass's minimum, portable and AVX2, and their
// dispatch.
#include "min_scan.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <limits>

#if SELSORT_HAVE_AVX2
#include <immintrin.h>
#endif

// Both scans find the first minimum in two steps. The bulk pass reduces
// fixed-size blocks to their minima with wide vector operations and notes
// the first block that holds the smallest one; only that block is searched
// again for the exact position. The suffix is thus read once per pass with
// no per-element bookkeeping, and equal minima resolve to the earliest one
// because a later block replaces the noted one only when strictly smaller.

namespace {

constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::int32_t* find_first_minimum_portable(std::int32_t* first, std::int32_t* last)
{
    constexpr std::ptrdiff_t block = 64;
    if (last - first < short_scan_length)
        return find_first_minimum_short(first, last);

    std::int32_t best = int_max;
    std::int32_t* best_block = first;
    std::int32_t* p = first;
    for (; last - p >= block; p += block) {
        // A fixed trip count with no early exit lets the compiler vectorize.
        std::int32_t block_min = int_max;
        for (std::ptrdiff_t k = 0; k < block; ++k)
            block_min = std::min(block_min, p[k]);
        if (block_min < best) {
            best = block_min;
            best_block = p;
        }
    }
    if (p != last) {
        const std::int32_t tail_min = *std::min_element(p, last);
        if (tail_min < best) {
            best = tail_min;
            best_block = p;
        }
    }
    return std::find(best_block, last, best);
}

#if SELSORT_HAVE_AVX2

SELSORT_BEGIN_AVX2

namespace avx2 {

inline __m256i load(const std::int32_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

inline std::int32_t horizontal_min(__m256i v)
{
    __m128i m = _mm_min_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(m);
}

// Per lane: the smallest value seen so far and the offset of the first
// block in which that lane reached it.
struct lane_minima {
    __m256i value;
    __m256i block;
};

inline void take_block(lane_minima& best, __m256i block_min, __m256i offset)
{
    const __m256i lower = _mm256_cmpgt_epi32(best.value, block_min);
    best.value = _mm256_min_epi32(best.value, block_min);
    best.block = _mm256_blendv_epi8(best.block, offset, lower);
}

inline void take_vector(lane_minima& best, const std::int32_t* first,
                        const std::int32_t* p)
{
    take_block(best, load(p), _mm256_set1_epi32(static_cast<std::int32_t>(p - first)));
}

}  // namespace avx2

std::int32_t* find_first_minimum_avx2(std::int32_t* first, std::int32_t* last)
{
    constexpr std::ptrdiff_t lanes = 8;
    constexpr std::ptrdiff_t block = 8 * lanes;
    if (last - first < short_scan_length)
        return find_first_minimum_short(first, last);

    avx2::lane_minima best = {_mm256_set1_epi32(int_max), _mm256_setzero_si256()};

    // The first vector covers the unaligned head; the bulk continues at the
    // next 32-byte boundary, 1 to 8 elements on, so that its loads never
    // straddle cache lines. Blocks may thus overlap at the two ends, which is
    // harmless: the noted block always starts at or before the first minimum,
    // and the final search runs forward from it.
    avx2::take_vector(best, first, first);
    const std::uintptr_t misalignment = reinterpret_cast<std::uintptr_t>(first) % 32;
    std::int32_t* p = first + (32 - misalignment) / sizeof(std::int32_t);

    __m256i offset = _mm256_set1_epi32(static_cast<std::int32_t>(p - first));
    const __m256i step = _mm256_set1_epi32(block);
    for (; last - p >= block; p += block) {
        const __m256i m01 = _mm256_min_epi32(avx2::load(p), avx2::load(p + 8));
        const __m256i m23 = _mm256_min_epi32(avx2::load(p + 16), avx2::load(p + 24));
        const __m256i m45 = _mm256_min_epi32(avx2::load(p + 32), avx2::load(p + 40));
        const __m256i m67 = _mm256_min_epi32(avx2::load(p + 48), avx2::load(p + 56));
        avx2::take_block(
            best,
            _mm256_min_epi32(_mm256_min_epi32(m01, m23), _mm256_min_epi32(m45, m67)),
            offset);
        offset = _mm256_add_epi32(offset, step);
    }
    for (; last - p >= lanes; p += lanes)
        avx2::take_vector(best, first, p);
    if (p != last)
        avx2::take_vector(best, first, last - lanes);

    const std::int32_t smallest = avx2::horizontal_min(best.value);
    const __m256i wanted = _mm256_set1_epi32(smallest);
    const __m256i holds_smallest = _mm256_cmpeq_epi32(best.value, wanted);
    const std::int32_t start = avx2::horizontal_min(
        _mm256_blendv_epi8(_mm256_set1_epi32(int_max), best.block, holds_smallest));

    // The smallest value lies inside the noted block, so this stays in it.
    for (std::int32_t* q = first + start;; q += lanes) {
        const __m256i hit = _mm256_cmpeq_epi32(avx2::load(q), wanted);
        const int mask = _mm256_movemask_ps(_mm256_castsi256_ps(hit));
        if (mask != 0)
            return q + __builtin_ctz(static_cast<unsigned>(mask));
    }
}

SELSORT_END_AVX2

#endif  // SELSORT_HAVE_AVX2

namespace {

constexpr implementation<min_scan> scan_table[] = {
#if SELSORT_HAVE_AVX2
    {"avx2", find_first_minimum_avx2, cpu_has_avx2},
#endif
    {"portable", find_first_minimum_portable, cpu_has_baseline},
};

}  // namespace

implementation_table<implementation<min_scan>> min_scans()
{
    return table_of(scan_table);
}

std::int32_t* find_first_minimum_long(std::int32_t* first, std::int32_t* last)
{
    static std::atomic<min_scan> fastest{nullptr};
    return kept_choice(fastest, min_scans, &implementation<min_scan>::run)(first, last);
}
