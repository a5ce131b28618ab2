// SPDX-License-Identifier: MIT
// Part of the pass-group kernel (see kernel-inl.h), built once per target,
// so that its loops are the target's: the k-th smallest of values that
// must stay where they are, by rounds of counting (kth_smallest.h), for the
// list's cut and the exact path.
#if defined(SELSORT_PASS_GROUP_KTH_WINDOW_INL_H) == defined(SELSORT_TARGET_TOGGLE)
#ifdef SELSORT_PASS_GROUP_KTH_WINDOW_INL_H
#undef SELSORT_PASS_GROUP_KTH_WINDOW_INL_H
#else
#define SELSORT_PASS_GROUP_KTH_WINDOW_INL_H
#endif

#include <cstddef>
#include <cstdint>
#include <limits>
#include <tuple>
#include <utility>

#include "debug_check.h"
#include "element_types.h"
#include "pass_group/counters.h"
#include "pass_group/kth_smallest.h"
#include "pass_group/tuning.h"
#include "simd/target_list.h"

SELSORT_TARGET_BEGIN

// The tallies of count_by_bucket (kth_smallest.h), with the buckets worked
// out a vector at a time: on the cut's lists of thousands, the arithmetic
// of each value's bucket cost more than its increment, which is all that
// is left one by one. count_by_bucket clears the tallies and counts the
// values past the last whole vector.
inline void count_by_bucket_in_vectors(window_tally& tally, const value_buckets& b,
                                       const value32* values, int count)
{
    using uvec = std::uint32_t __attribute__((vector_size(sizeof(vec))));
    static_assert(lanes % window_tallies == 0,
                  "a vector's lanes take the tallies in turn");
    const int whole = count - count % static_cast<int>(lanes);
    count_by_bucket(tally, b, values + whole, count - whole);
    const auto low = __builtin_convertvector(splat(b.low), uvec);
    const auto window = __builtin_convertvector(
        splat(static_cast<std::int32_t>(static_cast<std::uint32_t>(b.high) -
                                        static_cast<std::uint32_t>(b.low))),
        uvec);
    const auto outside =
        __builtin_convertvector(splat(static_cast<std::int32_t>(b.buckets)), uvec);
    for (int i = 0; i < whole; i += static_cast<int>(lanes)) {
        const uvec past_low = __builtin_convertvector(load(values + i), uvec) - low;
        const auto inside = __builtin_convertvector(past_low <= window, uvec);
        const uvec bucket = ((past_low >> b.shift) & inside) | (outside & ~inside);
        for (std::ptrdiff_t lane = 0; lane < lanes; ++lane)
            ++tally[lane % window_tallies][bucket[lane]];
    }
}

// Where narrow_to_kth's counting stops: a window of values [from, to] that
// holds the k-th smallest, `below` values under it and `here` in it (the
// k-th is the (k - below)-th of them), or, when `found`, the k-th smallest
// itself in `from`, with `below` under it and `here` not counted.
struct kth_window {
    bool found;
    value32 from;
    value32 to;
    position32 below;
    position32 here;
};

// Rounds of counting towards the k-th smallest of values[0, count), which
// stay where they are: `below` of them lie under `low`, the k-th in [low,
// high], and any others above high. Each round counts, by bucket,
// the values inside a window of values, and those outside it in a bucket of
// their own; the next window is the range that the values of the bucket
// holding the k-th span, which for a cluster of near-equal values is far
// narrower than the bucket. It stops at the first window with at most
// `most_here` values in it and at most `most_through` up to its top, or at
// the k-th smallest once a window is one value. The cut and the k-th of
// the superblocks' minima count this way.
// Out of line, so that the callers' own frames are not on the stack with
// its tallies.
__attribute__((noinline)) inline kth_window
narrow_to_kth(const value32* values, position32 count, position32 k, value32 low,
              value32 high, position32 most_here, position32 most_through,
              position32 below = 0)
{
    SELSORT_CHECK(k >= 1 && k <= count && below < k);
    for (;;) {
        if (low == high)
            return {true, low, low, below, 0};
        const value_buckets b(low, high);
        window_tally tally;
        SELSORT_COUNT(kth_rounds, 1);
        SELSORT_COUNT(kth_counted, count);
        count_by_bucket_in_vectors(tally, b, values, count);
        const kth_bucket found =
            find_kth_bucket(b.buckets, k - below,
                            [&tally](std::uint32_t at) { return counted_in(tally, at); });
        below += static_cast<position32>(found.below);
        const auto here = static_cast<position32>(found.here);
        const value32 from = b.bucket_low(found.at);
        const value32 to = b.bucket_high(found.at);
        if (here <= most_here && below + here <= most_through)
            return {false, from, to, below, here};
        if (b.shift == 0)  // one value, with too many copies
            return {true, from, from, below, here};
        std::tie(low, high) = range_inside(values, count, from, to);
    }
}

// kth_smallest_in's finish: the window's values copied out and their
// k-th smallest found by kth_smallest_of.
__attribute__((noinline)) inline std::pair<value32, position32>
kth_in_window(const value32* values, position32 count, position32 k, const kth_window& w)
{
    // One more, where the values after the last copied are written.
    value32 copy[copied_not_counted + 1];
    const std::uint32_t width =
        static_cast<std::uint32_t>(w.to) - static_cast<std::uint32_t>(w.from);
    position32 copied = 0;
    for (position32 i = 0; i < count; ++i) {
        const value32 v = values[i];
        copy[copied] = v;
        copied += static_cast<position32>(
            static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(w.from) <= width);
    }
    SELSORT_CHECK(copied == w.here);
    const auto [kth, under] = kth_smallest_of(copy, w.here, k - w.below);
    return {kth, w.below + under};
}

// The same as kth_smallest_of for values that must stay where they are:
// counting narrows a window until few enough lie in it to be copied out and
// finished by kth_smallest_of.
inline std::pair<value32, position32> kth_smallest_in(const value32* values,
                                                      position32 count, position32 k)
{
    SELSORT_CHECK(k >= 1 && k <= count);
    const auto [low, high] = value_range(values, count);
    const kth_window w = narrow_to_kth(values, count, k, low, high, copied_not_counted,
                                       std::numeric_limits<position32>::max());
    if (w.found || w.from == w.to)
        return {w.from, w.below};
    return kth_in_window(values, count, k, w);
}

SELSORT_TARGET_END

#endif  // per target
