// SPDX-License-Identifier: MIT
// Part of the pass-group kernel (see kernel-inl.h), built once per target:
// after a wrong guess, a superset of F's k smallest elements from its k
// smallest superblocks, without another read of the far region. Relies on
// claims (3) to (5).
#if defined(SELSORT_PASS_GROUP_EXACT_INL_H) == defined(SELSORT_TARGET_TOGGLE)
#ifdef SELSORT_PASS_GROUP_EXACT_INL_H
#undef SELSORT_PASS_GROUP_EXACT_INL_H
#else
#define SELSORT_PASS_GROUP_EXACT_INL_H
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "debug_check.h"
#include "element_types.h"
#include "pass_group/candidates-inl.h"
#include "pass_group/counters.h"
#include "pass_group/kth_smallest.h"
#include "pass_group/kth_window-inl.h"
#include "pass_group/read-inl.h"
#include "pass_group/tuning.h"
#include "simd/target_list.h"

SELSORT_TARGET_BEGIN

// Calls visit(start, end, minimum) for each chosen superblock, in position
// order.
template <int capacity, class Visit>
inline void for_each_chosen(const std::uint64_t* is_chosen,
                            const superblock_minima<capacity>& m, const value32* far,
                            const value32* last, Visit visit)
{
    for (std::ptrdiff_t j = 0; j < m.count; ++j) {
        if ((is_chosen[j / 64] >> (j % 64) & 1U) == 0)
            continue;
        const value32* const start = far + j * m.length;
        const value32* const end = last - start > m.length ? start + m.length : last;
        SELSORT_COUNT(exact_elements, end - start);
        visit(start, end, m.minimum[j]);
    }
}

// Calls take(q) for each element q of [p, end) for which wanted(vector of
// values) holds in its lane: vector by vector, then one by one.
template <class Wanted, class Take>
inline void for_each_wanted(const value32* p, const value32* end, Wanted wanted,
                            Take take)
{
    for (; end - p >= lanes; p += lanes)
        for (unsigned hits = lane_bits(wanted(load(p))); hits != 0; hits &= hits - 1)
            take(p + __builtin_ctz(hits));
    for (; p != end; ++p)
        if (wanted(splat(*p))[0] != 0)
            take(p);
}

// Counts of values by bucket, with the counts of a run of equal buckets
// kept in a register: equal values come in runs, and counting them in
// memory would make each increment wait on the one before.
struct value_counts : value_buckets {
    std::uint32_t count[1U << bucket_bits];
    std::uint32_t run_bucket = 0;
    std::uint32_t run = 0;

    explicit value_counts(value32 from, value32 to) : value_buckets(from, to)
    {
        std::fill(count, count + buckets, 0U);
    }
    void add(value32 v)
    {
        const std::uint32_t b = bucket_of(v);
        if (b != run_bucket) {
            flush();
            run_bucket = b;
        }
        ++run;
    }
    void flush()
    {
        if (run != 0)
            count[run_bucket] += run;
        run = 0;
    }
};

// Calls sampled(v) for one element in `stride` of the chosen superblocks
// whose minima are at most `most`, the stride running on from one chosen
// superblock into the next, as if those above `most` were sampled too: where
// superblocks are single blocks, shorter than the stride, a fresh start in
// each would sample none of them, and a sample of fewer superblocks is then
// the part of the whole one that they hold.
template <int capacity, class Sampled>
inline void for_each_sampled(const std::uint64_t* is_chosen,
                             const superblock_minima<capacity>& m, const value32* far,
                             const value32* last, std::ptrdiff_t stride, value32 most,
                             Sampled sampled)
{
    std::ptrdiff_t skip = 0;
    for_each_chosen(is_chosen, m, far, last,
                    [&](const value32* p, const value32* end, value32 minimum) {
                        const std::ptrdiff_t length = end - p;
                        std::ptrdiff_t at = skip;
                        if (minimum > most)
                            at += std::max(length - at + stride - 1, std::ptrdiff_t{0}) /
                                  stride * stride;
                        for (; at < length; at += stride)
                            sampled(p[at]);
                        skip = at - length;
                    });
}

// A value below which about as many of the chosen superblocks' elements
// likely lie as halfway from k to the candidates the list holds, from one
// element in a little more than exact_sample_stride_vectors vectors of
// them: only a guess, which the collection checks. The stride is odd, so
// that it goes through every lane of a block in turn: an even one, the
// superblocks' whole blocks all aligned alike, saw only even positions, and
// on two runs interleaved element by element only one of them. The sample
// is counted by buckets of the chosen minima's range [low, high], and where
// the bucket that reaches the rank holds more than the list's room past
// it, once more, in the superblocks that can hold its values, by buckets of
// that bucket: on clusters at unrelated scales, one bucket of the whole
// range holds several clusters, and the collection up to its top took
// several times the k it needed and cut its list again and again.
template <int capacity>
inline value32 sampled_top(const std::uint64_t* is_chosen,
                           const superblock_minima<capacity>& m, const value32* far,
                           const value32* last, int k, value32 low, value32 high)
{
    constexpr std::ptrdiff_t stride = exact_sample_stride_vectors * lanes + 1;
    // Each value sampled stands for this many. One value a stride, not a
    // vector's: where most of the chosen values lie in the range counted,
    // as on copies of a few values, counting a vector's one by one cost a
    // tenth of the sort.
    constexpr std::int64_t weight = stride;
    const std::int64_t spare = (candidates_held<capacity>(k) - k) / 2;
    const std::int64_t rank = k + spare;
    std::int64_t below = 0;
    for (int round = 0; round < 2; ++round) {
        value_counts counts(low, high);
        // No value of a chosen superblock lies below `low`, the least of
        // their minima, and those above `high` are not counted.
        for_each_sampled(is_chosen, m, far, last, stride, high, [&counts](value32 v) {
            if (counts.holds(v))
                counts.add(v);
        });
        counts.flush();
        const kth_bucket top = find_kth_bucket(
            counts.buckets, rank,
            [&counts](std::uint32_t at) {
                return static_cast<std::int64_t>(weight * counts.count[at]);
            },
            0, below);
        below = top.below;
        low = counts.bucket_low(top.at);
        high = counts.bucket_high(top.at);
        // A bucket that holds no more than the list's room past the rank
        // needs no narrowing.
        if (top.here <= spare)
            break;
    }
    return high;
}

// The chosen superblocks read as F was, with the bound just above `top`
// (4) and no budget: a bound that falls slowly costs cuts, never another
// read. Returns whether at least k lay at or below `top`, so that the bound
// is trusted (4); otherwise what was taken is not the k smallest.
template <int capacity>
inline bool collect_up_to(candidate_list<capacity>& candidates,
                          const std::uint64_t* is_chosen,
                          const superblock_minima<capacity>& m, const value32* first,
                          const value32* far, const value32* last, value32 top)
{
    start_collection(candidates, top + 1);  // top is below the largest value
    candidates.budget = std::numeric_limits<int>::max();
    for_each_chosen(is_chosen, m, far, last,
                    [&](const value32* p, const value32* end, value32 minimum) {
                        if (minimum >= candidates.bound)
                            return;
                        for (; end - p >= block_length; p += block_length)
                            if (lanes_below(block_minimum(p), splat(candidates.bound)) !=
                                0)
                                collect_block(candidates, first, p);
                        for (; p != end; ++p)
                            collect_one(candidates, first, p);
                    });
    return candidates.found >= candidates.wanted;
}

// After a wrong guess: F's k smallest elements, with some more, from its k
// smallest superblocks (5), in position order for the slots, in at most two
// collections of them, so that a wrong guess costs a bounded share of a
// read. Most often a top sampled from them is right, and collecting up to
// it gives them; otherwise the largest of the chosen superblocks'
// minima serves as the top, since each of the k holds a value no larger.
template <int capacity>
inline void collect_from_superblocks(candidate_list<capacity>& candidates,
                                     const superblock_minima<capacity>& m,
                                     const value32* first, const value32* far,
                                     const value32* last)
{
    const int k = candidates.wanted;
    candidates.count = 0;
    // The k smallest superblocks by (minimum, position), none whose minimum
    // is the largest value (3): those below the k-th smallest minimum, and
    // the first of those equal to it.
    std::ptrdiff_t below_largest = 0;
    for (std::ptrdiff_t j = 0; j < m.count; ++j)
        below_largest += m.minimum[j] < largest_value ? 1 : 0;
    if (below_largest == 0) {
        // (3): every far element holds the largest value, and any near
        // element may be placed, as the bound then says (8).
        candidates.bound = largest_value;
        return;
    }
    value32 last_chosen = largest_value - 1;
    int ties = static_cast<int>(m.count);  // of last_chosen: all
    if (below_largest > k) {
        const auto [kth, below] =
            kth_smallest_in(m.minimum, static_cast<int>(m.count), k);
        last_chosen = kth;
        ties = k - below;
    }
    std::uint64_t is_chosen[superblock_minima<capacity>::max_superblocks / 64 + 1] = {};
    value32 low = largest_value;
    value32 high = smallest_value;
    int chosen = 0;
    for (std::ptrdiff_t j = 0; j < m.count; ++j) {
        const value32 minimum = m.minimum[j];
        const bool tie = minimum == last_chosen && ties > 0;
        if (minimum < last_chosen || tie) {
            is_chosen[j / 64] |= std::uint64_t{1} << (j % 64);
            low = std::min(low, minimum);
            high = std::max(high, minimum);
            ++chosen;
        }
        ties -= tie ? 1 : 0;
    }
    // With k superblocks chosen, each holds a value no larger than the
    // largest of their minima, so at least k lie at or below it; with
    // fewer, any value but the largest may be needed (3), and all are.
    if (chosen < k)
        high = largest_value - 1;
    // Chosen superblocks whose minima are one value, as where a group takes
    // copies of one value, leave the sample nothing to narrow.
    if (low < high) {
        const value32 top = sampled_top(is_chosen, m, far, last, k, low, high);
        if (top < high &&
            collect_up_to(candidates, is_chosen, m, first, far, last, top)) {
            SELSORT_COUNT(exact_collected, 1);
            return;
        }
    }
    SELSORT_COUNT(exact_second, 1);
    collect_up_to(candidates, is_chosen, m, first, far, last, high);
}

SELSORT_TARGET_END

#endif  // per target
