// SPDX-License-Identifier: MIT
// Part of the pass-group kernel (see kernel-inl.h), built once per target:
// the one read of the far region, which collects the candidates below a
// bound and keeps the superblocks' minima, and the guess of that bound from
// group to group. Relies on claims (3) and (4).
#if defined(SELSORT_PASS_GROUP_READ_INL_H) == defined(SELSORT_TARGET_TOGGLE)
#ifdef SELSORT_PASS_GROUP_READ_INL_H
#undef SELSORT_PASS_GROUP_READ_INL_H
#else
#define SELSORT_PASS_GROUP_READ_INL_H
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "debug_check.h"
#include "pass_group/group.h"
#include "pass_group/keys-inl.h"
#include "pass_group/tuning.h"
#include "simd/targets.h"

SELSORT_TARGET_BEGIN

// Collection during the read: the list, how many were ever taken, and how
// many may be before the read stops trusting its bound.
template <int capacity> struct far_candidates {
    smallest_keys<capacity> keys;
    int found;
    int budget;
};

// Past the budget the bound fell too slowly (a guess far too high, on
// values that fall along the region), and the superblocks serve instead.
template <int capacity>
inline void collect_one(far_candidates<capacity>& candidates, const std::int32_t* first,
                        const std::int32_t* p)
{
    take_key(candidates.keys, candidate_key(*p, p - first));
    if (++candidates.found > candidates.budget)
        candidates.keys.limit = 0;  // nothing more is taken
}

template <int capacity>
inline std::int32_t bound_value(const far_candidates<capacity>& candidates)
{
    return key_value(candidates.keys.limit);
}

// Starts a collection of keys below `limit`, with nothing yet taken.
template <int capacity>
inline void start_collection(far_candidates<capacity>& candidates, std::uint64_t limit)
{
    candidates.keys.count = 0;
    candidates.keys.limit = limit;
    candidates.found = 0;
    candidates.budget = read_budget_per_pass * candidates.keys.wanted;
}

// Collects the elements of the block at `p` below the bound (4); a cut
// lowers the bound, which the remaining ones must then meet too. One mask
// for the whole block keeps it to about one mispredicted branch a hit.
template <int capacity>
inline void collect_block(far_candidates<capacity>& candidates, const std::int32_t* first,
                          const std::int32_t* p)
{
    static_assert(block_length <= std::numeric_limits<std::uint64_t>::digits,
                  "a block's lanes fit one mask");
    const vec bound = splat(bound_value(candidates));
    std::uint64_t hits = 0;
    for (std::ptrdiff_t v = 0; v < block_vectors; ++v)
        hits |= std::uint64_t{lane_bits(load(p + v * lanes) < bound)} << (v * lanes);
    for (; hits != 0; hits &= hits - 1) {
        const std::int32_t* const q = p + __builtin_ctzll(hits);
        if (*q < bound_value(candidates))
            collect_one(candidates, first, q);
    }
}

// The minimum of each superblock of F: superblock j is the `length`
// elements from far + j * length, the last one cut short by the end.
template <int capacity> struct superblock_minima {
    static constexpr std::ptrdiff_t max_superblocks =
        std::ptrdiff_t{superblocks_per_pass} * capacity;
    std::int32_t minimum[max_superblocks];
    std::ptrdiff_t count;
    std::ptrdiff_t length;
};

// How many of the near elements [first, far) lie below `bound`.
inline std::ptrdiff_t count_below(const std::int32_t* first, const std::int32_t* far,
                                  std::int32_t bound)
{
    std::ptrdiff_t below = 0;
    for (const std::int32_t* p = first; p != far; ++p)
        below += *p < bound ? 1 : 0;
    return below;
}

// The one read of F = [far, last), with the bound `guessed_bound` (the
// largest value, or more, when there is no guess). Returns whether the
// candidates are complete: every far element that a pass of the group can
// select, less any that hold the largest value (3).
template <int capacity>
inline bool collect_in_one_read(far_candidates<capacity>& candidates,
                                superblock_minima<capacity>& m, const std::int32_t* first,
                                const std::int32_t* far, const std::int32_t* last,
                                std::int64_t guessed_bound)
{
    const std::ptrdiff_t blocks = (last - far) / block_length;
    const std::ptrdiff_t per_superblock = blocks / m.max_superblocks + 1;
    m.length = per_superblock * block_length;
    m.count = 0;

    const bool guessed = guessed_bound < largest_value;
    start_collection(
        candidates,
        candidate_key(guessed ? static_cast<std::int32_t>(guessed_bound) : largest_value,
                      0));

    vec bound = splat(bound_value(candidates));
    vec superblock = splat(largest_value);
    std::ptrdiff_t left = per_superblock;
    const std::int32_t* p = far;
    for (; last - p >= block_length; p += block_length) {
        const vec b = block_minimum(p);
        superblock = lane_min(superblock, b);
        if (any_lane(b < bound)) {
            // Rare once the bound has settled.
            collect_block(candidates, first, p);
            bound = splat(bound_value(candidates));
        }
        if (--left == 0) {
            m.minimum[m.count++] = horizontal_min(superblock);
            superblock = splat(largest_value);
            left = per_superblock;
        }
    }
    std::int32_t rest = horizontal_min(superblock);
    const bool tail = p != last;
    for (; p != last; ++p) {
        rest = std::min(rest, *p);
        if (*p < bound_value(candidates))
            collect_one(candidates, first, p);
    }
    if (left != per_superblock || tail)
        m.minimum[m.count++] = rest;
    SELSORT_CHECK(m.count <= m.max_superblocks && m.count * m.length >= last - far &&
                  (m.count - 1) * m.length < last - far);

    if (candidates.found > candidates.budget)
        return false;
    return !guessed || candidates.found >= candidates.keys.wanted ||
           candidates.found +
                   count_below(first, far, static_cast<std::int32_t>(guessed_bound)) >=
               candidates.keys.wanted;  // (4)
}

// The next group most likely needs about the next k values in order: twice
// this group's spread, or twice the last two steps between groups when
// values jump, covers them with room to spare.
inline void carry_guess(group_guess& guess, std::int32_t first_placed,
                        std::int32_t last_placed)
{
    const std::int64_t spread = std::int64_t{last_placed} - first_placed;
    const std::int64_t step =
        guess.last_placed == group_guess::none ? 0 : last_placed - guess.last_placed;
    const std::int64_t widen =
        std::max({2 * spread, 2 * step, 2 * guess.step, std::int64_t{1}});
    guess.bound = last_placed + widen + 1;
    guess.step = step;
    guess.last_placed = last_placed;
}

// A first guess when there is none: one element in first_sample_stride of
// [far, last) is looked at, and the bound is set just above the smallest of
// them below which about first_bound_per_pass * k elements can be expected.
template <int capacity>
inline std::int64_t sampled_bound(const std::int32_t* far, const std::int32_t* last,
                                  int passes)
{
    constexpr int stride = first_sample_stride;
    constexpr int most_kept = first_bound_per_pass * capacity / stride + 1;
    const int kept = std::max(1, first_bound_per_pass * passes / stride);
    std::int32_t smallest[most_kept] = {};  // ascending
    int have = 0;
    for (const std::int32_t* p = far; last - p > stride; p += stride) {
        if (have == kept && *p >= smallest[kept - 1])
            continue;
        int i = have < kept ? have++ : kept - 1;
        for (; i > 0 && smallest[i - 1] > *p; --i)
            smallest[i] = smallest[i - 1];
        smallest[i] = *p;
    }
    if (have < kept)
        return group_guess::none;
    return std::int64_t{smallest[kept - 1]} + 1;
}

SELSORT_TARGET_END

#endif  // per target
