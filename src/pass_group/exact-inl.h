// SPDX-License-Identifier: MIT
// Part of the pass-group kernel (see kernel-inl.h), built once per target:
// after a wrong guess, F's k smallest elements exactly, from its k smallest
// superblocks, without another read of the far region. Relies on claims (3)
// to (5).
#if defined(SELSORT_PASS_GROUP_EXACT_INL_H) == defined(SELSORT_TARGET_TOGGLE)
#ifdef SELSORT_PASS_GROUP_EXACT_INL_H
#undef SELSORT_PASS_GROUP_EXACT_INL_H
#else
#define SELSORT_PASS_GROUP_EXACT_INL_H
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "debug_check.h"
#include "pass_group/candidates-inl.h"
#include "pass_group/counters.h"
#include "pass_group/kth_smallest.h"
#include "pass_group/read-inl.h"
#include "pass_group/tuning.h"
#include "simd/targets.h"

SELSORT_TARGET_BEGIN

// Calls visit(start, end, minimum) for each chosen superblock, in position
// order.
template <int capacity, class Visit>
inline void for_each_chosen(const std::uint64_t* is_chosen,
                            const superblock_minima<capacity>& m, const std::int32_t* far,
                            const std::int32_t* last, Visit visit)
{
    for (std::ptrdiff_t j = 0; j < m.count; ++j) {
        if ((is_chosen[j / 64] >> (j % 64) & 1U) == 0)
            continue;
        const std::int32_t* const start = far + j * m.length;
        const std::int32_t* const end = last - start > m.length ? start + m.length : last;
        SELSORT_COUNT(exact_elements, end - start);
        visit(start, end, m.minimum[j]);
    }
}

// Calls take(q) for each element q of [p, end) for which wanted(vector of
// values) holds in its lane: vector by vector, then one by one.
template <class Wanted, class Take>
inline void for_each_wanted(const std::int32_t* p, const std::int32_t* end, Wanted wanted,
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

    explicit value_counts(std::int32_t from, std::int32_t to) : value_buckets(from, to)
    {
        std::fill(count, count + buckets, 0U);
    }
    void add(std::int32_t v)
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

// One read of the chosen superblocks: how many values lie below counts.low,
// by whole vectors, and the counts of those in [counts.low, counts.high],
// one by one. A superblock whose minimum is above counts.high holds neither.
template <int capacity>
inline std::int64_t count_values(value_counts& counts, const std::uint64_t* is_chosen,
                                 const superblock_minima<capacity>& m,
                                 const std::int32_t* far, const std::int32_t* last)
{
    std::int64_t below = 0;
    const vec lo = splat(counts.low);
    const vec hi = splat(counts.high);
    for_each_chosen(
        is_chosen, m, far, last,
        [&](const std::int32_t* p, const std::int32_t* end, std::int32_t minimum) {
            if (minimum > counts.high)
                return;
            for (; end - p >= lanes; p += lanes) {
                const vec v = load(p);
                below += __builtin_popcount(lane_bits(v < lo));
                for (unsigned hits = lane_bits((v >= lo) & (v <= hi)); hits != 0;
                     hits &= hits - 1)
                    counts.add(p[__builtin_ctz(hits)]);
            }
            for (; p != end; ++p) {
                below += *p < counts.low ? 1 : 0;
                if (*p >= counts.low && *p <= counts.high)
                    counts.add(*p);
            }
        });
    counts.flush();
    return below;
}

// A window of values that likely holds the k-th smallest of the chosen
// superblocks, from one vector in exact_sample_stride_vectors of them: from
// about the k/2-th to about the 2k-th. Only a guess; the exact reads check
// it.
template <int capacity>
inline std::pair<std::int32_t, std::int32_t>
sampled_window(const std::uint64_t* is_chosen, const superblock_minima<capacity>& m,
               const std::int32_t* far, const std::int32_t* last, int k, std::int32_t low,
               std::int32_t high)
{
    constexpr std::ptrdiff_t stride = exact_sample_stride_vectors * lanes;
    // Each value sampled stands for this many.
    constexpr std::uint64_t weight = exact_sample_stride_vectors;
    value_counts counts(low, high);
    const vec lo = splat(low);
    const vec hi = splat(high);
    for_each_chosen(
        is_chosen, m, far, last,
        [&](const std::int32_t* p, const std::int32_t* end, std::int32_t /*minimum*/) {
            for (; end - p >= stride; p += stride) {
                const vec v = load(p);
                for (unsigned hits = lane_bits((v >= lo) & (v <= hi)); hits != 0;
                     hits &= hits - 1)
                    counts.add(p[__builtin_ctz(hits)]);
            }
        });
    counts.flush();
    std::uint32_t from = 0;
    std::uint64_t seen = 0;
    for (; from + 1 < counts.buckets &&
           weight * (seen + counts.count[from]) < std::uint64_t(k) / 2;
         ++from)
        seen += counts.count[from];
    std::uint32_t to = from;
    for (; to + 1 < counts.buckets &&
           weight * (seen + counts.count[to]) < 2 * std::uint64_t(k);
         ++to)
        seen += counts.count[to];
    return {counts.bucket_low(from), counts.bucket_high(to)};
}

// The value of the k-th smallest element of the chosen superblocks, which
// lies in [low, high], and how many lie below it; or the largest value and
// how many there are, when there are fewer than k. From the sampled
// window, each read narrows the window a thousandfold, or moves it to the side
// where the k-th lies, so a few reads whatever the values and their order,
// and nothing is collected.
template <int capacity>
inline std::pair<std::int32_t, int>
kth_smallest_value(const std::uint64_t* is_chosen, const superblock_minima<capacity>& m,
                   const std::int32_t* far, const std::int32_t* last, int k,
                   std::int32_t low, std::int32_t high,
                   std::pair<std::int32_t, std::int32_t> window)
{
    auto [from, to] = window;
    for (;;) {
        value_counts counts(from, to);
        std::int64_t below = count_values(counts, is_chosen, m, far, last);
        if (below >= k) {  // below the window
            to = from - 1;
            from = low;
            continue;
        }
        std::uint32_t b = 0;
        for (; b < counts.buckets && below + counts.count[b] < k; ++b)
            below += counts.count[b];
        if (b == counts.buckets) {  // above it
            if (to == high)
                return {largest_value, static_cast<int>(below)};  // fewer than k
            from = to + 1;
            to = high;
            continue;
        }
        if (counts.shift == 0)
            return {counts.bucket_low(b), static_cast<int>(below)};
        from = counts.bucket_low(b);
        to = counts.bucket_high(b);
    }
}

// The quick way to F's k smallest after a wrong guess, which works when
// the sampled window was about right: the chosen superblocks are read as F
// was, with the bound just above `top` (4). Returns false, and leaves
// nothing taken, when fewer than k lie at or below `top` or the bound fell
// too slowly.
template <int capacity>
inline bool
collect_up_to(candidate_list<capacity>& candidates, const std::uint64_t* is_chosen,
              const superblock_minima<capacity>& m, const std::int32_t* first,
              const std::int32_t* far, const std::int32_t* last, std::int32_t top)
{
    start_collection(candidates, top + 1);  // top is below the largest value
    for_each_chosen(
        is_chosen, m, far, last,
        [&](const std::int32_t* p, const std::int32_t* end, std::int32_t minimum) {
            if (minimum >= candidates.bound)
                return;
            for (; end - p >= block_length; p += block_length)
                if (lanes_below(block_minimum(p), splat(candidates.bound)) != 0)
                    collect_block(candidates, first, p);
            for (; p != end; ++p)
                collect_one(candidates, first, p);
        });
    if (candidates.found > candidates.budget || candidates.found < candidates.wanted) {
        candidates.count = 0;
        return false;
    }
    return true;
}

// After a wrong guess: F's k smallest elements exactly, from its k smallest
// superblocks (5). Most often a sampled window of values is right, and
// collecting up to its top gives them, in position order for the slots.
// Otherwise counting gives the value v of the k-th smallest and how many
// lie below it; then, in position order, those and the first of the
// elements equal to v, which is what (value, position) order keeps.
template <int capacity>
inline void collect_from_superblocks(candidate_list<capacity>& candidates,
                                     const superblock_minima<capacity>& m,
                                     const std::int32_t* first, const std::int32_t* far,
                                     const std::int32_t* last)
{
    const int k = candidates.wanted;
    candidates.count = 0;
    // The k smallest superblocks by (minimum, position), none whose minimum
    // is the largest value (3): those below the k-th smallest minimum, and
    // the first of those equal to it.
    std::ptrdiff_t below_largest = 0;
    for (std::ptrdiff_t j = 0; j < m.count; ++j)
        below_largest += m.minimum[j] < largest_value ? 1 : 0;
    if (below_largest == 0)
        return;  // (3): every far element holds the largest value
    std::int32_t last_chosen = largest_value - 1;
    int ties = static_cast<int>(m.count);  // of last_chosen: all
    if (below_largest > k) {
        const auto [kth, below] =
            kth_smallest_in(m.minimum, static_cast<int>(m.count), k);
        last_chosen = kth;
        ties = k - below;
    }
    std::uint64_t is_chosen[superblock_minima<capacity>::max_superblocks / 64 + 1] = {};
    std::int32_t low = largest_value;
    std::int32_t high = smallest_value;
    int chosen = 0;
    for (std::ptrdiff_t j = 0; j < m.count; ++j) {
        const std::int32_t minimum = m.minimum[j];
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
    // largest of their minima, so the k-th smallest value is no larger
    // either; with fewer, any value but the largest may be needed (3).
    if (chosen < k)
        high = largest_value - 1;
    const auto window = sampled_window(is_chosen, m, far, last, k, low, high);
    if (collect_up_to(candidates, is_chosen, m, first, far, last, window.second)) {
        SELSORT_COUNT(exact_collected, 1);
        return;
    }
    SELSORT_COUNT(exact_counted, 1);

    const std::pair<std::int32_t, int> kth_and_below =
        kth_smallest_value(is_chosen, m, far, last, k, low, high, window);
    const std::int32_t kth = kth_and_below.first;
    const int below = kth_and_below.second;
    int kth_ties = kth == largest_value ? 0 : k - below;
    for_each_chosen(
        is_chosen, m, far, last,
        [&](const std::int32_t* p, const std::int32_t* end, std::int32_t minimum) {
            if (minimum > kth)
                return;
            for_each_wanted(
                p, end,
                [&](vec v) { return kth_ties > 0 ? v <= splat(kth) : v < splat(kth); },
                [&](const std::int32_t* q) {
                    if (*q < kth || (*q == kth && kth_ties-- > 0)) {
                        candidates.value[candidates.count] = *q;
                        candidates.position[candidates.count] =
                            static_cast<std::int32_t>(q - first);
                        ++candidates.count;
                    }
                });
        });
    SELSORT_CHECK(candidates.count <= k);
}

SELSORT_TARGET_END

#endif  // per target
