// SPDX-License-Identifier: MIT
// Part of the pass-group kernel (see kernel-inl.h), built once per target:
// the slots of a group, and the list of candidates, the far elements below
// a bound, which the read writes straight into the slots and which is cut
// back when it fills. Relies on claim (4).
#if defined(SELSORT_PASS_GROUP_CANDIDATES_INL_H) == defined(SELSORT_TARGET_TOGGLE)
#ifdef SELSORT_PASS_GROUP_CANDIDATES_INL_H
#undef SELSORT_PASS_GROUP_CANDIDATES_INL_H
#else
#define SELSORT_PASS_GROUP_CANDIDATES_INL_H
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <tuple>

#include "debug_check.h"
#include "pass_group/counters.h"
#include "pass_group/group.h"
#include "pass_group/kth_smallest.h"
#include "pass_group/tuning.h"
#include "simd/target_list.h"

SELSORT_TARGET_BEGIN

// The value and the position (from `first`) of each near element and each
// candidate of a group of at most `capacity` passes: the near elements
// first, then from max_near on the candidates as collected, so that a slot
// number names either and orders by position.
template <int capacity> struct group_slots {
    // The near elements: the passes' own, and those that align the far
    // region.
    static constexpr std::ptrdiff_t max_near = capacity + alignment_slack;
    // A list cut back leaves room for whole blocks before the next cut, and
    // a block may be appended while a cut is not yet due.
    static constexpr int cut_room = cut_room_blocks * static_cast<int>(block_length);
    static constexpr int max_candidates =
        candidates_held<capacity>(capacity) + cut_room + static_cast<int>(block_length);
    static constexpr std::ptrdiff_t max_slots = max_near + max_candidates;
    std::int32_t value[max_slots];
    std::int32_t position[max_slots];  // as the passes move it
};

// The candidates, in position order, in the slots from max_near on. Only
// values below `bound` are taken; a full list is cut back, and the bound
// drops.
template <int capacity> struct candidate_list {
    std::int32_t* value;
    std::int32_t* position;
    int count;
    int wanted;          // k: at least the k smallest are kept
    int cut_above;       // a list longer than this is cut before it takes a block
    std::int32_t bound;  // smallest_value: nothing more is taken
    int found;           // how many were ever taken
    int budget;          // how many may be before the bound is given up
};

template <int capacity>
inline void start_candidates(candidate_list<capacity>& c, group_slots<capacity>& slots,
                             int wanted)
{
    c.value = slots.value + slots.max_near;
    c.position = slots.position + slots.max_near;
    c.count = 0;
    c.wanted = wanted;
    c.cut_above = candidates_held<capacity>(wanted) + group_slots<capacity>::cut_room;
}

// Starts a collection of the values below `bound`, with nothing yet taken.
template <int capacity>
inline void start_collection(candidate_list<capacity>& c, std::int32_t bound)
{
    c.count = 0;
    c.bound = bound;
    c.found = 0;
    c.budget = read_budget_per_pass * c.wanted;
}

// How many of values[0, count) equal v, a vector at a time.
inline int count_equal(const std::int32_t* values, int count, std::int32_t v)
{
    const vec same = splat(v);
    int equal = 0;
    int i = 0;
    for (; count - i >= lanes; i += static_cast<int>(lanes))
        equal += __builtin_popcount(lane_bits(load(values + i) == same));
    for (; i < count; ++i)
        equal += values[i] == v ? 1 : 0;
    return equal;
}

// Shortens the list, keeping at least the `wanted` smallest in their order
// and every candidate that a pass may still select, and lowers the bound to
// match (4). Counting narrows a window of values round by round until the
// bucket that holds the k-th smallest ends where little more than half of
// the list is kept: then every candidate up to the largest value kept stays,
// and the bound drops just above it. When the bucket is a single value with
// too many copies, those below it stay, and the first of its copies, since
// they come in position order: a later copy loses to those by position, so
// the bound drops to the value itself. Rare, so kept out of line.
template <int capacity>
__attribute__((noinline)) inline void cut_to_smallest(candidate_list<capacity>& c)
{
    SELSORT_CHECK(c.count > c.wanted);
    SELSORT_COUNT(cuts, 1);
    // The list's fields are read once: its values could alias them.
    std::int32_t* const value = c.value;
    std::int32_t* const position = c.position;
    const int count = c.count;
    const int wanted = c.wanted;
    const int most_kept = wanted + (count - wanted) / 2;
    std::int32_t low = value[0];
    std::int32_t high = value[0];
    for (int i = 1; i < count; ++i) {
        low = std::min(low, value[i]);
        high = std::max(high, value[i]);
    }
    int below = 0;  // the candidates below the window
    std::int32_t last_kept = high;
    int ties = 0;  // with last_kept: how many of its copies stay; 0 for all
    // Where a group places copies of one value, as on few values of many
    // copies each, the smallest often has k of them: then the window closes
    // on it at once, with no round of counting, and the bound drops to it.
    if (count_equal(value, count, low) >= wanted)
        high = low;
    for (;;) {
        // A window closed on one value holds at least as many copies as may
        // be kept: a window is narrowed only then, or closed on the smallest.
        if (low == high) {
            last_kept = low;
            ties = wanted - below;
            break;
        }
        const value_buckets b(low, high);
        window_tally tally;
        count_by_bucket(tally, b, value, count);
        std::uint32_t at = 0;
        int here = 0;
        for (;; ++at) {
            here = counted_in(tally, at);
            if (below + here >= wanted)
                break;
            below += here;
        }
        const std::int32_t from = b.bucket_low(at);
        const std::int32_t to = b.bucket_high(at);
        if (below + here <= most_kept) {
            last_kept = to;
            break;
        }
        if (b.shift == 0) {  // one value, with too many copies
            last_kept = from;
            ties = wanted - below;
            break;
        }
        std::tie(low, high) = range_inside(value, count, from, to);
    }
    // Without a branch (see simd/target_common.h). A vector at a time, loaded
    // before any of it is stored: stores to where the next loads may read
    // would make each load wait.
    int kept = 0;
    if (ties == 0) {
        const vec keep_to = splat(last_kept);
        int i = 0;
        for (; count - i >= lanes; i += static_cast<int>(lanes)) {
            const vec v = load(value + i);
            kept += pack_lanes(value + kept, position + kept, v, load(position + i),
                               lane_bits(v <= keep_to));
        }
        for (; i < count; ++i) {
            const std::int32_t v = value[i];
            const std::int32_t at = position[i];
            value[kept] = v;
            position[kept] = at;
            kept += at_most(v, last_kept);
        }
        std::int32_t largest_kept = value[0];
        for (int j = 1; j < kept; ++j)
            largest_kept = std::max(largest_kept, value[j]);
        c.count = kept;
        c.bound = largest_kept + 1;  // every candidate is below the largest value
        return;
    }
    for (int i = 0; i < count; ++i) {
        const std::int32_t v = value[i];
        const std::int32_t at = position[i];
        const std::int32_t tie =
            static_cast<std::int32_t>(v == last_kept) & at_most(1, ties);
        value[kept] = v;
        position[kept] = at;
        kept += less_than(v, last_kept) | tie;
        ties -= tie;
    }
    c.count = kept;
    c.bound = last_kept;
}

// Past the budget the bound fell too slowly (a guess far too high, on
// values that fall along the region), and the superblocks serve instead.
template <int capacity> inline void count_taken(candidate_list<capacity>& c, int taken)
{
    c.count += taken;
    c.found += taken;
    if (c.found > c.budget)
        c.bound = smallest_value;  // nothing more is taken
}

// Takes the element at `p` if it lies below the bound (4).
template <int capacity>
inline void collect_one(candidate_list<capacity>& c, const std::int32_t* first,
                        const std::int32_t* p)
{
    if (c.count > c.cut_above)
        cut_to_smallest(c);
    if (*p >= c.bound)
        return;
    c.value[c.count] = *p;
    c.position[c.count] = static_cast<std::int32_t>(p - first);
    count_taken(c, 1);
}

// Writes the elements of the block at `p` that `hits` sets, and their
// positions, `offset` being the block's, from `values` and `positions` on,
// and returns how many. Up to `few` are written one by one without a
// branch, elements past them when there are fewer, and more are packed
// vector by vector where a vector packs in a register, and otherwise taken
// in one loop over `hits`: the branch between the two is well predicted
// where most blocks hold no more than `few`. Either list may be written up
// to a block's length on.
template <int few>
inline int take_hits(std::int32_t* values, std::int32_t* positions, const std::int32_t* p,
                     std::int32_t offset, std::uint64_t hits)
{
    static_assert(block_length <= std::numeric_limits<std::uint64_t>::digits,
                  "a block's lanes fit one mask");
    const int taken = __builtin_popcountll(hits);
    // Laid out straight on, for the blocks that hold no more than `few`.
    if (__builtin_expect(taken <= few, 1)) {
        constexpr std::uint64_t last_lane = std::uint64_t{1} << (block_length - 1);
        for (int h = 0; h < few; ++h, hits &= hits - 1) {
            const auto i = static_cast<std::size_t>(__builtin_ctzll(hits | last_lane));
            values[h] = p[i];
            positions[h] = offset + static_cast<std::int32_t>(i);
        }
        return taken;
    }
    if constexpr (!packs_in_register) {
        // Lanes packed one by one: one loop over the whole block's hits
        // mispredicts its end once a block, where packing vector by vector
        // would at every vector. A block wholly below the bound, as on
        // sorted runs, is copied.
        if (taken == block_length) {
            const vec at = splat(offset);
            for (std::ptrdiff_t v = 0; v < block_vectors; ++v) {
                const vec block_positions = at + load(offsets_in_block.of + v * lanes);
                std::memcpy(values + v * lanes, p + v * lanes, sizeof(vec));
                std::memcpy(positions + v * lanes, &block_positions, sizeof(vec));
            }
            return taken;
        }
        for (int h = 0; hits != 0; ++h, hits &= hits - 1) {
            const auto i = static_cast<std::size_t>(__builtin_ctzll(hits));
            values[h] = p[i];
            positions[h] = offset + static_cast<std::int32_t>(i);
        }
        return taken;
    }
    const vec at = splat(offset);
    constexpr std::uint64_t lane_mask = (std::uint64_t{1} << lanes) - 1;
    int packed = 0;
    for (std::ptrdiff_t v = 0; v < block_vectors; ++v)
        packed += pack_lanes(values + packed, positions + packed, load(p + v * lanes),
                             at + load(offsets_in_block.of + v * lanes),
                             static_cast<unsigned>(hits >> (v * lanes) & lane_mask));
    return taken;
}

// Takes the elements of the block at `p` below the bound (4), all at once.
template <int capacity>
inline void collect_block(candidate_list<capacity>& c, const std::int32_t* first,
                          const std::int32_t* p)
{
    if (c.count > c.cut_above)
        cut_to_smallest(c);
    const int taken = take_hits<few_hits>(c.value + c.count, c.position + c.count, p,
                                          static_cast<std::int32_t>(p - first),
                                          block_hits(p, splat(c.bound)));
    count_taken(c, taken);
}

SELSORT_TARGET_END

#endif  // per target
