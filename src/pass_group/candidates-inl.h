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
#include <utility>

#include "debug_check.h"
#include "element_types.h"
#include "pass_group/counters.h"
#include "pass_group/group.h"
#include "pass_group/kth_smallest.h"
#include "pass_group/kth_window-inl.h"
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
    value32 value[max_slots];
    position32 position[max_slots];  // as the passes move it
};

// The candidates, in position order, in the slots from max_near on. Only
// values below `bound` are taken; a full list is cut back, and the bound
// drops.
template <int capacity> struct candidate_list {
    value32* value;
    position32* position;
    int count;
    int wanted;     // k: at least the k smallest are kept
    int cut_above;  // a list longer than this is cut before it takes a block
    value32 bound;  // smallest_value: nothing more is taken
    int found;      // how many were ever taken
    int budget;     // how many may be before the bound is given up
    // What the last cut left: the list's first `ranged` candidates lie in
    // [low, high], `low_copies` of them hold low, and `below_from` lie
    // under `from`, where the last cut's window of counting began; 0 when
    // nothing is known, so that a cut looks again only at what came after.
    int ranged;
    value32 low;
    value32 high;
    int low_copies;
    value32 from;
    int below_from;
    // The least value a cut dropped above those it kept, which stays in
    // the suffix after the group, and whether the last cut ended on one
    // value with more copies than it kept, and at least a
    // many_copies_share-th of `wanted` in the list: for the next group's
    // guess (carry_guess, read-inl.h).
    value32 least_dropped;
    bool tied;
};

template <int capacity>
inline void start_candidates(candidate_list<capacity>& c, group_slots<capacity>& slots,
                             int wanted)
{
    c.value = slots.value + slots.max_near;
    c.position = slots.position + slots.max_near;
    c.count = 0;
    c.ranged = 0;
    c.wanted = wanted;
    c.cut_above = candidates_held<capacity>(wanted) + group_slots<capacity>::cut_room;
}

// Starts a collection of the values below `bound`, with nothing yet taken.
template <int capacity>
inline void start_collection(candidate_list<capacity>& c, value32 bound)
{
    c.count = 0;
    c.ranged = 0;
    c.bound = bound;
    c.found = 0;
    c.budget = read_budget_per_pass * c.wanted;
    c.least_dropped = largest_value;
    c.tied = false;
}

// How many of values[0, count) equal v, a vector at a time.
inline int count_equal(const value32* values, int count, value32 v)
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

// How many of values[0, count) lie below v.
inline int count_less(const value32* values, int count, value32 v)
{
    int less = 0;
    for (int i = 0; i < count; ++i)
        less += values[i] < v ? 1 : 0;
    return less;
}

// The lanes of `least` lowered to those of `v` that `stays` does not set.
inline vec least_above(vec least, vec v, vec stays)
{
    return lane_min(least, (v & ~stays) | (splat(largest_value) & stays));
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
    value32* const value = c.value;
    position32* const position = c.position;
    const int count = c.count;
    const int wanted = c.wanted;
    const int most_kept = wanted + (count - wanted) / 2;
    // The range of the list and the copies of its least value, from those
    // of what the last cut kept and a look at what came after it alone: a
    // cut keeps every copy of the least value, so only the new part can
    // change them. The range is the list's own, as a count from scratch
    // would find it, so the rounds below are the same.
    const int known = c.ranged;
    SELSORT_CHECK(known < count);
    const auto [new_low, new_high] = value_range(value + known, count - known);
    const value32 known_low = known != 0 ? c.low : new_low;
    const value32 low = std::min(known_low, new_low);
    value32 high = std::max(known != 0 ? c.high : new_high, new_high);
    const int low_copies = (known != 0 && known_low == low ? c.low_copies : 0) +
                           count_equal(value + known, count - known, low);
    SELSORT_CHECK(low_copies == count_equal(value, count, low) &&
                  std::make_pair(low, high) == value_range(value, count));
    // Where a group places copies of one value, as on few values of many
    // copies each, the smallest often has k of them: then the window closes
    // on it at once, with no round of counting, and the bound drops to it.
    // The counting starts where the last cut's window began: the k-th
    // smallest can only have fallen since, as those kept hold the k
    // smallest before, so it lies at or below high, the largest kept. Those
    // under the window were all kept, and only what came after can add to
    // them. When they are k or more, the k-th lies under the window.
    value32 start = low;
    int below = 0;
    if (low_copies >= wanted) {
        high = low;
    } else if (known != 0) {
        const int under = c.below_from + count_less(value + known, count - known, c.from);
        if (under < wanted) {
            start = c.from;
            below = under;
            SELSORT_CHECK(below == count_less(value, count, start));
        } else {
            high = c.from - 1;  // no lower than low, which lies under c.from
        }
    }
    // A window found to be one value holds at least as many copies as may
    // be kept: a window is narrowed only then, or closed on the smallest.
    const kth_window w = narrow_to_kth(value, count, wanted, start, high,
                                       std::numeric_limits<int>::max(), most_kept, below);
    const value32 last_kept = w.found ? w.from : w.to;
    int ties = w.found ? wanted - w.below : 0;  // of last_kept that stay; 0 for all
    c.tied = false;
    // Without a branch (see simd/target_common.h). A vector at a time, loaded
    // before any of it is stored: stores to where the next loads may read
    // would make each load wait.
    // The values above last_kept are dropped, and the least of them noted.
    int kept = 0;
    const vec keep_to = splat(last_kept);
    vec least_dropped = splat(c.least_dropped);
    if (ties == 0) {
        int i = 0;
        for (; count - i >= lanes; i += static_cast<int>(lanes)) {
            const vec v = load(value + i);
            const vec stays = v <= keep_to;
            least_dropped = least_above(least_dropped, v, stays);
            kept += pack_lanes(value + kept, position + kept, v, load(position + i),
                               lane_bits(stays));
        }
        value32 least_dropped_rest = horizontal_min(least_dropped);
        for (; i < count; ++i) {
            const value32 v = value[i];
            const position32 at = position[i];
            const std::int32_t stays = at_most(v, last_kept);
            value[kept] = v;
            position[kept] = at;
            kept += stays;
            least_dropped_rest =
                std::min(least_dropped_rest, select(stays, largest_value, v));
        }
        c.least_dropped = least_dropped_rest;
        value32 largest_kept = value[0];
        for (int j = 1; j < kept; ++j)
            largest_kept = std::max(largest_kept, value[j]);
        c.count = kept;
        c.bound = largest_kept + 1;  // every candidate is below the largest value
        c.ranged = kept;
        c.low = low;
        c.high = largest_kept;
        c.low_copies = low_copies;
        c.from = w.from;
        c.below_from = w.below;
        return;
    }
    // The copies of last_kept come in position order, lane by lane: those
    // of a vector past the first `ties` are dropped, which happens in one
    // vector of the cut at most, and once none are left, all are.
    const int tied_copies = (wanted + many_copies_share - 1) / many_copies_share;
    int copies_seen = 0;
    int i = 0;
    for (; count - i >= lanes; i += static_cast<int>(lanes)) {
        const vec v = load(value + i);
        least_dropped = least_above(least_dropped, v, v <= keep_to);
        const unsigned all_copies = lane_bits(v == keep_to);
        copies_seen += __builtin_popcount(all_copies);
        unsigned copies = all_copies & (0U - static_cast<unsigned>(ties > 0));
        if (__builtin_popcount(copies) > ties) {
            unsigned first_copies = 0;
            for (int t = 0; t < ties; ++t, copies &= copies - 1)
                first_copies |= copies & (0U - copies);
            copies = first_copies;
        }
        ties -= __builtin_popcount(copies);
        kept += pack_lanes(value + kept, position + kept, v, load(position + i),
                           lanes_below(v, keep_to) | copies);
    }
    value32 least_dropped_rest = horizontal_min(least_dropped);
    for (; i < count; ++i) {
        const value32 v = value[i];
        const position32 at = position[i];
        least_dropped_rest =
            std::min(least_dropped_rest, select(at_most(v, last_kept), largest_value, v));
        const auto copy = static_cast<std::int32_t>(v == last_kept);
        copies_seen += copy;
        const std::int32_t tie = copy & at_most(1, ties);
        value[kept] = v;
        position[kept] = at;
        kept += less_than(v, last_kept) | tie;
        ties -= tie;
    }
    c.least_dropped = least_dropped_rest;
    c.tied = copies_seen >= tied_copies;
    c.count = kept;
    c.bound = last_kept;
    // A copy of last_kept stays, and of the least value as many as stayed.
    c.ranged = kept;
    c.low = low;
    c.high = last_kept;
    c.low_copies = low == last_kept ? wanted : low_copies;
    c.from = last_kept;
    c.below_from = w.below;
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
inline void collect_one(candidate_list<capacity>& c, const value32* first,
                        const value32* p)
{
    if (c.count > c.cut_above)
        cut_to_smallest(c);
    if (*p >= c.bound)
        return;
    c.value[c.count] = *p;
    c.position[c.count] = static_cast<position32>(p - first);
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
inline int take_hits(value32* values, position32* positions, const value32* p,
                     position32 offset, std::uint64_t hits)
{
    static_assert(block_length <= std::numeric_limits<std::uint64_t>::digits,
                  "a block's lanes fit one mask");
    const int taken = __builtin_popcountll(hits);
    constexpr std::uint64_t last_lane = std::uint64_t{1} << (block_length - 1);
    // Laid out straight on, for the blocks that hold no more than `few`.
    if (__builtin_expect(taken <= few, 1)) {
        for (int h = 0; h < few; ++h, hits &= hits - 1) {
            const auto i = static_cast<std::size_t>(__builtin_ctzll(hits | last_lane));
            values[h] = p[i];
            positions[h] = offset + static_cast<position32>(i);
        }
        return taken;
    }
    if constexpr (!packs_in_register) {
        // Lanes packed one by one: one loop over the whole block's hits
        // mispredicts its end once a block, where packing vector by vector
        // would at every vector. The loop writes hits_written_together at
        // a step, without a branch, as the straight writes do past the
        // hits, so that its end varies less from block to block where the
        // blocks' hits are many and vary, as on values spaced
        // geometrically. A block wholly below the bound, as on sorted runs,
        // is copied.
        if (taken == block_length) {
            const vec at = splat(offset);
            for (std::ptrdiff_t v = 0; v < block_vectors; ++v) {
                const vec block_positions = at + load(offsets_in_block.of + v * lanes);
                std::memcpy(values + v * lanes, p + v * lanes, sizeof(vec));
                std::memcpy(positions + v * lanes, &block_positions, sizeof(vec));
            }
            return taken;
        }
        for (int h = 0; h < taken; h += hits_written_together)
            for (int j = h; j < h + hits_written_together; ++j, hits &= hits - 1) {
                const auto i =
                    static_cast<std::size_t>(__builtin_ctzll(hits | last_lane));
                values[j] = p[i];
                positions[j] = offset + static_cast<position32>(i);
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
inline void collect_block(candidate_list<capacity>& c, const value32* first,
                          const value32* p)
{
    if (c.count > c.cut_above)
        cut_to_smallest(c);
    const int taken = take_hits<few_hits>(c.value + c.count, c.position + c.count, p,
                                          static_cast<position32>(p - first),
                                          block_hits(p, splat(c.bound)));
    count_taken(c, taken);
}

SELSORT_TARGET_END

#endif  // per target
