// SPDX-License-Identifier: MIT
// The tree reference must log exactly what the textbook loop logs.

#include "reference_exchanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using values = std::vector<std::int32_t>;
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

// Where a tree is most easily wrong: ties between its halves (few values,
// all equal), values at the ends of the key range (extremes, and the largest
// value, whose key comes closest to that of a placed position), and none
// tied at all.
struct family {
    const char* name;
    std::function<std::int32_t(std::mt19937&)> value;
};

const std::vector<family>& families()
{
    static const std::vector<family> all = {
        {"full range",
         [](std::mt19937& rng) {
             return std::uniform_int_distribution<std::int32_t>(int_min, int_max)(rng);
         }},
        {"three values",
         [](std::mt19937& rng) {
             return std::uniform_int_distribution<std::int32_t>(-1, 1)(rng);
         }},
        {"extremes",
         [](std::mt19937& rng) { return rng() % 2 != 0 ? int_min : int_max; }},
        {"all INT_MAX", [](std::mt19937&) { return int_max; }},
        {"all zero", [](std::mt19937&) { return 0; }}};
    return all;
}

enum class order { as_drawn, ascending, descending };

values draw(std::mt19937& rng, const family& f, std::size_t size, order o)
{
    values v(size);
    for (std::int32_t& x : v)
        x = f.value(rng);
    if (o == order::ascending)
        std::sort(v.begin(), v.end());
    if (o == order::descending)
        std::sort(v.begin(), v.end(), std::greater<>());
    return v;
}

// Every length up to 200 meets the padding of the tree at every distance
// from a power of two; the longer ones straddle one and give deep trees.
TEST(ReferenceExchanges, TreeLogsTheTextbookExchanges)
{
    std::vector<std::size_t> sizes;
    for (std::size_t n = 0; n <= 200; ++n)
        sizes.push_back(n);
    for (const std::size_t n : {2047, 2048, 2049, 3000})
        sizes.push_back(n);
    const char* const order_names[] = {"as drawn", "ascending", "descending"};
    std::mt19937 rng(4000000);
    for (const family& f : families()) {
        for (const order o : {order::as_drawn, order::ascending, order::descending}) {
            for (const std::size_t n : sizes) {
                const values v = draw(rng, f, n, o);
                ASSERT_EQ(tree_exchanges(v), textbook_exchanges(v))
                    << f.name << ", " << order_names[static_cast<int>(o)]
                    << ", n = " << n;
            }
        }
    }
}

// Beyond the textbook loop's reach, what any correct log does: passes in
// order, each exchange bringing a strictly smaller value to the pass's own
// position from a later one, and the array sorted at the end. Positions
// past 2^16 and 2^17 are where a key packed too narrowly would fail.
TEST(ReferenceExchanges, TreeLogSortsBeyondTheTextbookLoopsReach)
{
    std::mt19937 rng(70000);
    for (const family& f : families()) {
        values v = draw(rng, f, (1 << 17) + 3, order::as_drawn);
        std::ptrdiff_t last_pass = -1;
        for (const auto& [i, m] : tree_exchanges(v)) {
            ASSERT_LT(last_pass, i) << f.name;
            ASSERT_LT(i, m) << f.name;
            ASSERT_LT(m, static_cast<std::ptrdiff_t>(v.size())) << f.name;
            ASSERT_LT(v[static_cast<std::size_t>(m)], v[static_cast<std::size_t>(i)])
                << f.name << ", pass " << i;
            std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(m)]);
            last_pass = i;
        }
        EXPECT_TRUE(std::is_sorted(v.begin(), v.end())) << f.name;
    }
}

}  // namespace
