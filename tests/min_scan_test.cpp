// SPDX-License-Identifier: MIT
// Every scan must choose, at every pass of a selection sort, exactly the
// position the textbook loop chooses: the first of the smallest values.

#include "scan/min_scan.h"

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

struct scan_variant {
    const char* name;
    min_scan scan;
};

std::vector<scan_variant> variants_this_cpu_runs()
{
    // The short scan is valid at any length. "for the sort" is what the sort
    // calls: the short scan or the fastest one, by length.
    std::vector<scan_variant> v = {
        {"short",
         [](std::int32_t* first, std::int32_t* last) {
             return find_first_minimum_short(first, last);
         }},
        {"for the sort", [](std::int32_t* first, std::int32_t* last) {
             return find_first_minimum(first, last);
         }}};
    for (const auto& entry : min_scans())
        if (entry.supported())
            v.push_back({entry.name, entry.run});
    return v;
}

// Sorts `v` as the textbook loop does and checks the scan's choice at every
// pass. Suffixes start at every offset, so every alignment is covered.
void expect_same_choices(const scan_variant& variant, values v, const std::string& label)
{
    std::int32_t* const last = v.data() + v.size();
    for (std::int32_t* position = v.data(); position != last; ++position) {
        std::int32_t* const expected = std::min_element(position, last);
        std::int32_t* const chosen = variant.scan(position, last);
        ASSERT_EQ(chosen - v.data(), expected - v.data())
            << variant.name << ", " << label << ", pass " << (position - v.data());
        std::iter_swap(position, expected);
    }
}

values random_values(std::mt19937& rng, std::size_t size, const values& pool)
{
    values v(size);
    if (pool.empty()) {
        std::uniform_int_distribution<std::int32_t> any(int_min, int_max);
        for (auto& x : v)
            x = any(rng);
    } else {
        std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
        for (auto& x : v)
            x = pool[pick(rng)];
    }
    return v;
}

TEST(MinScan, ChoosesLikeTheTextbookLoop)
{
    // An empty pool draws from the whole range; the others force ties, both
    // extremes, and the largest value everywhere.
    const std::vector<values> pools = {
        {}, {-1, 0, 1}, {int_min, int_max}, {int_min, 0, int_max, int_max}, {int_max}};
    std::vector<std::size_t> sizes;
    for (std::size_t n = 1; n <= 200; ++n)  // around every vector and block width
        sizes.push_back(n);
    for (std::size_t n : {255, 256, 257, 511, 1000, 1029})
        sizes.push_back(n);

    std::mt19937 rng(7);
    for (const scan_variant& variant : variants_this_cpu_runs())
        for (std::size_t p = 0; p < pools.size(); ++p)
            for (std::size_t n : sizes)
                expect_same_choices(variant, random_values(rng, n, pools[p]),
                                    "pool " + std::to_string(p) + ", size " +
                                        std::to_string(n));
}

// The smallest value at each position of a block, with equal values on both
// sides, pins down the block search and the earliest-of-equals rule.
TEST(MinScan, FindsTheMinimumAtEveryPosition)
{
    for (const scan_variant& variant : variants_this_cpu_runs())
        for (std::size_t n : {16, 17, 64, 71, 136, 200})
            for (std::size_t at = 0; at < n; ++at) {
                values v(n, 5);
                v[at] = -5;
                for (std::size_t later = at + 1; later < n; later += 3)
                    v[later] = -5;
                ASSERT_EQ(variant.scan(v.data(), v.data() + n) - v.data(),
                          static_cast<std::ptrdiff_t>(at))
                    << variant.name << ", size " << n;
            }
}

}  // namespace
