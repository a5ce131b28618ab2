// SPDX-License-Identifier: MIT
// The block scan for one pass's minimum, built once per target from the
// target's vector vocabulary (see simd/target_common.h): block_scan, which
// min_scan.cpp lists in its dispatch table.
//
// The bulk of the range is reduced block by block, each block to the
// minimum of each lane by a tree of vector minima; each lane notes the
// first block in which it reached its smallest value. Only the first noted
// block holding the overall smallest is then searched for its position. So
// the range is read once, with no per-element bookkeeping, and equal minima
// resolve to the earliest, since a later block replaces the noted one only
// when strictly smaller.
#if defined(SELSORT_BLOCK_SCAN_INL_H) == defined(SELSORT_TARGET_TOGGLE)
#ifdef SELSORT_BLOCK_SCAN_INL_H
#undef SELSORT_BLOCK_SCAN_INL_H
#else
#define SELSORT_BLOCK_SCAN_INL_H
#endif

#include <cstddef>
#include <cstdint>

#include "element_types.h"
#include "scan/short_scan.h"
#include "simd/target_list.h"

SELSORT_TARGET_BEGIN

// Per lane: the smallest value seen so far and the offset of the first
// block in which that lane reached it.
struct lane_minima {
    vec value;
    vec block;
};

inline void note_block_minimum(lane_minima& best, vec block_min, vec offset)
{
    const vec lower = best.value > block_min;
    best.value = lane_min(best.value, block_min);
    best.block = lower ? offset : best.block;
}

inline void note_vector_minimum(lane_minima& best, const value32* first, const value32* p)
{
    note_block_minimum(best, load(p), splat(static_cast<position32>(p - first)));
}

// See min_scan.
inline value32* block_scan(value32* first, value32* last)
{
    static_assert(short_scan_length >= lanes, "a block scan's range holds a vector");
    if (last - first < short_scan_length)
        return find_first_minimum_short(first, last);

    lane_minima best = {splat(largest_value), splat(0)};

    // The first vector covers the unaligned head; the bulk continues at the
    // next vector boundary, 1 to `lanes` elements on, so that its loads never
    // straddle cache lines. Blocks may thus overlap at the two ends, which is
    // harmless: the noted block always starts at or before the first minimum,
    // and the final search runs forward from it.
    note_vector_minimum(best, first, first);
    const std::uintptr_t misalignment =
        reinterpret_cast<std::uintptr_t>(first) % sizeof(vec);
    value32* p = first + (sizeof(vec) - misalignment) / sizeof(value32);

    vec offset = splat(static_cast<position32>(p - first));
    const vec step = splat(static_cast<position32>(block_length));
    for (; last - p >= block_length; p += block_length) {
        note_block_minimum(best, block_minimum(p), offset);
        offset += step;
    }
    for (; last - p >= lanes; p += lanes)
        note_vector_minimum(best, first, p);
    if (p != last)
        note_vector_minimum(best, first, last - lanes);

    const value32 smallest = horizontal_min(best.value);
    const vec wanted = splat(smallest);
    const vec holds_smallest = best.value == wanted;
    const position32 start =
        horizontal_min(holds_smallest ? best.block : splat(largest_value));

    // The smallest value lies inside the noted block, so this stays in it.
    for (value32* q = first + start;; q += lanes) {
        const unsigned hits = lane_bits(load(q) == wanted);
        if (hits != 0)
            return q + __builtin_ctz(hits);
    }
}

SELSORT_TARGET_END

#endif  // per target
