// SPDX-License-Identifier: MIT
// The k-th smallest of a few thousand values, by counting rather than by
// partition: the buckets of values that the counting uses, the count, and
// the walk to the bucket of the k-th. The rounds on values that must stay
// where they are, which the cut and the exact path share, are built per
// target in kth_window-inl.h.
#ifndef SELSORT_PASS_GROUP_KTH_SMALLEST_H
#define SELSORT_PASS_GROUP_KTH_SMALLEST_H

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <utility>

#include "debug_check.h"
#include "element_types.h"
#include "pass_group/tuning.h"
#include "simd/target_common.h"

namespace selsort::internal {

// Buckets of 2^shift values from `low`, as many as [low, high] needs, up
// to 2^bucket_bits.
struct value_buckets {
    std::uint32_t buckets;
    int shift = 0;
    value32 low;
    value32 high;

    value_buckets(value32 from, value32 to) : low(from), high(to)
    {
        const std::uint32_t range =
            static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from);
        while ((range >> shift) >= (1U << bucket_bits))
            ++shift;
        buckets = (range >> shift) + 1;
    }
    bool holds(value32 v) const
    {
        return static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(low) <=
               static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low);
    }
    std::uint32_t bucket_of(value32 v) const
    {
        return (static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(low)) >> shift;
    }
    value32 bucket_low(std::uint32_t b) const
    {
        return static_cast<value32>(static_cast<std::uint32_t>(low) + (b << shift));
    }
    value32 bucket_high(std::uint32_t b) const
    {
        const std::uint32_t last_in = (b << shift) + ((1U << shift) - 1);
        return last_in >=
                       static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low)
                   ? high
                   : static_cast<value32>(static_cast<std::uint32_t>(low) + last_in);
    }
};

// A count of values by bucket of a window of values, in window_tallies rows
// that take turns; one bucket more holds the values outside the window.
using window_tally = std::uint32_t[window_tallies][(1U << bucket_bits) + 1];

// Counts values[0, count) in `tally` by their bucket of `b`, and those
// outside [b.low, b.high] in bucket b.buckets. Without a branch (see
// simd/target_common.h).
inline void count_by_bucket(window_tally& tally, const value_buckets& b,
                            const value32* values, int count)
{
    for (auto& t : tally)
        std::fill(t, t + b.buckets + 1, 0U);
    const std::uint32_t window =
        static_cast<std::uint32_t>(b.high) - static_cast<std::uint32_t>(b.low);
    const auto bucket = [&b, window](value32 v) {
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
// (at least one must), found without a branch (see simd/target_common.h).
inline std::pair<value32, value32> range_inside(const value32* values, int count,
                                                value32 from, value32 to)
{
    const std::uint32_t width =
        static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from);
    value32 low = to;
    value32 high = from;
    for (int i = 0; i < count; ++i) {
        const value32 v = values[i];
        const auto inside = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(from) <= width);
        low = std::min(low, select(inside, v, to));
        high = std::max(high, select(inside, v, from));
    }
    return {low, high};
}

// The values count_by_bucket counted in bucket `at`.
inline position32 counted_in(const window_tally& tally, std::uint32_t at)
{
    return static_cast<position32>(std::accumulate(
        std::begin(tally), std::end(tally), 0U,
        [at](std::uint32_t counted, const auto& row) { return counted + row[at]; }));
}

// The least and the greatest of values[0, count), count >= 1.
inline std::pair<value32, value32> value_range(const value32* values, position32 count)
{
    value32 low = values[0];
    value32 high = values[0];
    for (position32 i = 1; i < count; ++i) {
        low = std::min(low, values[i]);
        high = std::max(high, values[i]);
    }
    return {low, high};
}

// The bucket where counts by bucket, from bucket `at` on with `below`
// counted before it, first reach `k`, or the last of `buckets` if they do
// not: `here` counted in it, and `below` before it.
struct kth_bucket {
    std::uint32_t at;
    std::int64_t below;
    std::int64_t here;
};
template <class Counted>
inline kth_bucket find_kth_bucket(std::uint32_t buckets, std::int64_t k,
                                  Counted counted_in_bucket, std::uint32_t at = 0,
                                  std::int64_t below = 0)
{
    for (;; ++at) {
        const std::int64_t here = counted_in_bucket(at);
        if (below + here >= k || at + 1 >= buckets)
            return {at, below, here};
        below += here;
    }
}

// The k-th smallest (k from 1) of values[0, count), and how many are
// smaller; the values are reordered. Each round counts the values by bucket
// over their range and keeps those of the bucket that holds the k-th, a
// thousandfold narrower, so a few rounds whatever the values: a partition
// would slow down on many equal ones, which the lists here often hold.
inline std::pair<value32, position32> kth_smallest_of(value32* values, position32 count,
                                                      position32 k)
{
    SELSORT_CHECK(k >= 1 && k <= count);
    window_tally tally;
    position32 below = 0;
    for (;;) {
        const auto [low, high] = value_range(values, count);
        if (low == high)
            return {low, below};
        if (count <= sorted_not_counted) {
            std::sort(values, values + count);
            const value32 kth = values[k - 1];
            return {kth,
                    below + static_cast<position32>(
                                std::lower_bound(values, values + count, kth) - values)};
        }
        // The window is the values' whole range: none is outside it.
        const value_buckets b(low, high);
        count_by_bucket(tally, b, values, count);
        const kth_bucket found = find_kth_bucket(
            b.buckets, k, [&tally](std::uint32_t at) { return counted_in(tally, at); });
        below += static_cast<position32>(found.below);
        k -= static_cast<position32>(found.below);
        if (b.shift == 0)
            return {b.bucket_low(found.at), below};
        const value32 from = b.bucket_low(found.at);
        const value32 to = b.bucket_high(found.at);
        // Kept without a branch (see simd/target_common.h).
        const std::uint32_t width =
            static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from);
        position32 kept = 0;
        for (position32 i = 0; i < count; ++i) {
            const value32 v = values[i];
            values[kept] = v;
            kept += static_cast<position32>(static_cast<std::uint32_t>(v) -
                                                static_cast<std::uint32_t>(from) <=
                                            width);
        }
        count = kept;
    }
}

}  // namespace selsort::internal

#endif
