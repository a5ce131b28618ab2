// SPDX-License-Identifier: MIT
// The k-th smallest of a few thousand values, by counting rather than by
// partition, and the buckets of values that the counting uses.
#ifndef SELSORT_PASS_GROUP_KTH_SMALLEST_H
#define SELSORT_PASS_GROUP_KTH_SMALLEST_H

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <tuple>
#include <utility>

#include "debug_check.h"
#include "pass_group/tuning.h"
#include "simd/target.h"

namespace selsort::internal {

// Buckets of 2^shift values from `low`, as many as [low, high] needs, up
// to 2^bucket_bits.
struct value_buckets {
    std::uint32_t buckets;
    int shift = 0;
    std::int32_t low;
    std::int32_t high;

    value_buckets(std::int32_t from, std::int32_t to) : low(from), high(to)
    {
        const std::uint32_t range =
            static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from);
        while ((range >> shift) >= (1U << bucket_bits))
            ++shift;
        buckets = (range >> shift) + 1;
    }
    std::uint32_t bucket_of(std::int32_t v) const
    {
        return (static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(low)) >> shift;
    }
    std::int32_t bucket_low(std::uint32_t b) const
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) + (b << shift));
    }
    std::int32_t bucket_high(std::uint32_t b) const
    {
        const std::uint32_t last_in = (b << shift) + ((1U << shift) - 1);
        return last_in >=
                       static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low)
                   ? high
                   : static_cast<std::int32_t>(static_cast<std::uint32_t>(low) + last_in);
    }
};

// A count of values by bucket of a window of values, in window_tallies rows
// that take turns; one bucket more holds the values outside the window.
using window_tally = std::uint32_t[window_tallies][(1U << bucket_bits) + 1];

// Counts values[0, count) in `tally` by their bucket of `b`, and those
// outside [b.low, b.high] in bucket b.buckets. Without a branch: in a list
// of clusters, whether a value lies in the window is a coin toss.
inline void count_by_bucket(window_tally& tally, const value_buckets& b,
                            const std::int32_t* values, int count)
{
    for (auto& t : tally)
        std::fill(t, t + b.buckets + 1, 0U);
    const std::uint32_t window =
        static_cast<std::uint32_t>(b.high) - static_cast<std::uint32_t>(b.low);
    const auto bucket = [&b, window](std::int32_t v) {
        const std::uint32_t above =
            static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(b.low);
        const std::uint32_t inside = 0U - static_cast<std::uint32_t>(above <= window);
        return ((above >> b.shift) & inside) | (b.buckets & ~inside);
    };
    int i = 0;
    for (; count - i >= window_tallies; i += window_tallies)
        for (int t = 0; t < window_tallies; ++t)
            ++tally[t][bucket(values[i + t])];
    for (; i < count; ++i)
        ++tally[0][bucket(values[i])];
}

// The least and the greatest of the values[0, count) that lie in [from, to]
// (at least one must), found without a branch, as in the count: whether a
// value lies inside is a coin toss.
inline std::pair<std::int32_t, std::int32_t>
range_inside(const std::int32_t* values, int count, std::int32_t from, std::int32_t to)
{
    const std::uint32_t width =
        static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from);
    std::int32_t low = to;
    std::int32_t high = from;
    for (int i = 0; i < count; ++i) {
        const std::int32_t v = values[i];
        const auto inside = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(from) <= width);
        low = std::min(low, select(inside, v, to));
        high = std::max(high, select(inside, v, from));
    }
    return {low, high};
}

// The values count_by_bucket counted in bucket `at`.
inline int counted_in(const window_tally& tally, std::uint32_t at)
{
    return static_cast<int>(std::accumulate(
        std::begin(tally), std::end(tally), 0U,
        [at](std::uint32_t counted, const auto& row) { return counted + row[at]; }));
}

// The k-th smallest (k from 1) of values[0, count), and how many are
// smaller; the values are reordered. Each round counts the values by bucket
// over their range and keeps those of the bucket that holds the k-th, a
// thousandfold narrower, so a few rounds whatever the values: a partition
// would slow down on many equal ones, which the lists here often hold.
inline std::pair<std::int32_t, int> kth_smallest_of(std::int32_t* values, int count,
                                                    int k)
{
    SELSORT_CHECK(k >= 1 && k <= count);
    window_tally tally;
    int below = 0;
    for (;;) {
        std::int32_t low = values[0];
        std::int32_t high = values[0];
        for (int i = 1; i < count; ++i) {
            low = std::min(low, values[i]);
            high = std::max(high, values[i]);
        }
        if (low == high)
            return {low, below};
        if (count <= sorted_not_counted) {
            std::sort(values, values + count);
            const std::int32_t kth = values[k - 1];
            return {kth,
                    below + static_cast<int>(
                                std::lower_bound(values, values + count, kth) - values)};
        }
        // The window is the values' whole range: none is outside it.
        const value_buckets b(low, high);
        count_by_bucket(tally, b, values, count);
        std::uint32_t at = 0;
        for (;; ++at) {
            const int here = counted_in(tally, at);
            if (here >= k)
                break;
            below += here;
            k -= here;
        }
        if (b.shift == 0)
            return {b.bucket_low(at), below};
        const std::int32_t from = b.bucket_low(at);
        const std::int32_t to = b.bucket_high(at);
        // Without a branch: in a list of clusters, whether a value is kept
        // is a coin toss.
        const std::uint32_t width =
            static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from);
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const std::int32_t v = values[i];
            values[kept] = v;
            kept += static_cast<int>(static_cast<std::uint32_t>(v) -
                                         static_cast<std::uint32_t>(from) <=
                                     width);
        }
        count = kept;
    }
}

// Where kth_smallest_in's counting stops: the k-th smallest found, or a
// window of values that holds it and few enough values to copy out.
struct kth_window {
    bool found;
    std::int32_t from;  // the k-th smallest, when found
    std::int32_t to;
    int below;  // values below the window
    int k;      // the rank of the k-th smallest within the window
    int here;   // values in the window
};

// kth_smallest_in's rounds of counting. Each counts, by bucket, the values
// inside a window of values, and those outside it in a bucket of their own;
// the next window is the range that the values of the bucket holding the
// k-th span, which for a cluster of near-equal values is far narrower than
// the bucket. Out of line, as its finish is, so that their frames are on
// the stack one after the other, not at once.
__attribute__((noinline)) inline kth_window count_to_window(const std::int32_t* values,
                                                            int count, int k)
{
    std::int32_t low = values[0];
    std::int32_t high = values[0];
    for (int i = 1; i < count; ++i) {
        low = std::min(low, values[i]);
        high = std::max(high, values[i]);
    }
    int below = 0;
    for (;;) {
        if (low == high)
            return {true, low, low, below, k, 0};
        const value_buckets b(low, high);
        window_tally tally;
        count_by_bucket(tally, b, values, count);
        std::uint32_t at = 0;
        int here = 0;
        for (;; ++at) {
            here = counted_in(tally, at);
            if (here >= k)
                break;
            below += here;
            k -= here;
        }
        const std::int32_t from = b.bucket_low(at);
        const std::int32_t to = b.bucket_high(at);
        if (b.shift == 0)
            return {true, from, from, below, k, here};
        if (here <= copied_not_counted)
            return {false, from, to, below, k, here};
        std::tie(low, high) = range_inside(values, count, from, to);
    }
}

// kth_smallest_in's finish: the window's values copied out and their
// k-th smallest found by kth_smallest_of.
__attribute__((noinline)) inline std::pair<std::int32_t, int>
kth_in_window(const std::int32_t* values, int count, const kth_window& w)
{
    // One more, where the values after the last copied are written.
    std::int32_t copy[copied_not_counted + 1];
    const std::uint32_t width =
        static_cast<std::uint32_t>(w.to) - static_cast<std::uint32_t>(w.from);
    int copied = 0;
    for (int i = 0; i < count; ++i) {
        const std::int32_t v = values[i];
        copy[copied] = v;
        copied += static_cast<int>(
            static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(w.from) <= width);
    }
    SELSORT_CHECK(copied == w.here);
    const auto [kth, under] = kth_smallest_of(copy, w.here, w.k);
    return {kth, w.below + under};
}

// The same as kth_smallest_of for values that must stay where they are:
// counting narrows a window round by round until few enough lie in it to be
// copied out and finished by kth_smallest_of.
inline std::pair<std::int32_t, int> kth_smallest_in(const std::int32_t* values, int count,
                                                    int k)
{
    SELSORT_CHECK(k >= 1 && k <= count);
    const kth_window w = count_to_window(values, count, k);
    if (w.found)
        return {w.from, w.below};
    return kth_in_window(values, count, w);
}

}  // namespace selsort::internal

#endif
