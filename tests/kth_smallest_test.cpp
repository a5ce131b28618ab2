// SPDX-License-Identifier: MIT
#include "pass_group/kth_smallest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace selsort::internal;

namespace {

using values = std::vector<std::int32_t>;
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

struct value_pool {
    const char* name;
    values from;  // empty: the whole range
};

// Ties, the ends of the range, values on either side of bucket edges at
// several widths, and a dense cluster beside far outliers, which takes the
// most rounds.
const value_pool pools[] = {
    {"full range", {}},
    {"few distinct", {3, 1, 4, 2}},
    {"extremes", {int_min, int_max}},
    {"bucket edges", {0, 1, 2047, 2048, 4095, 4096, 1 << 20, (1 << 20) - 1}},
    {"cluster and outliers",
     {int_min, -(1 << 21), 0, 1, 2, 3, 4, 5, 6, 7, 1 << 11, int_max}},
};

values draw(const value_pool& p, std::size_t n, std::mt19937& rng)
{
    values v(n);
    for (std::int32_t& x : v)
        x = p.from.empty() ? static_cast<std::int32_t>(rng())
                           : p.from[rng() % p.from.size()];
    return v;
}

TEST(KthSmallest, MatchesSortedOrderForEveryRank)
{
    std::mt19937 rng(3);
    for (const value_pool& p : pools) {
        for (const std::size_t n : {1, 2, 15, 16, 17, 40, 1000, 3072}) {
            const values v = draw(p, n, rng);
            values sorted = v;
            std::sort(sorted.begin(), sorted.end());
            const int count = static_cast<int>(n);
            // Every rank of the short ones, every 97th of the rest and the last.
            const int step = n <= 40 ? 1 : 97;
            for (int k = 1; k <= count; k += step) {
                values work = v;
                const auto [kth, below] = kth_smallest_of(work.data(), count, k);
                const std::string where = std::string(p.name) +
                                          ", n = " + std::to_string(n) +
                                          ", k = " + std::to_string(k);
                ASSERT_EQ(kth, sorted[k - 1]) << where;
                ASSERT_EQ(below, std::lower_bound(sorted.begin(), sorted.end(), kth) -
                                     sorted.begin())
                    << where;
            }
            values work = v;
            ASSERT_EQ(kth_smallest_of(work.data(), count, count).first, sorted.back())
                << p.name;
        }
    }
}

}  // namespace
