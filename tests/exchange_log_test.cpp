// The sort must make exactly the textbook loop's exchanges, in order: at
// every pass the first position of the smallest value, and no exchange when
// that is the pass's own position.

#include "exchange_log.h"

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

// Value pools, chosen for ties: none, many, ties at both extremes, only the
// largest value (which the kernel also uses as its sentinel), mostly the
// largest, and a few distinct values. An empty pool is the full range.
struct pool {
    const char* name;
    values choices;
};

const std::vector<pool>& pools()
{
    static const std::vector<pool> all = {
        {"full range", {}},
        {"-1 0 1", {-1, 0, 1}},
        {"extremes", {int_min, int_max}},
        {"all INT_MAX", {int_max}},
        {"mostly INT_MAX", {int_max, int_max, int_max, int_max, int_max, int_max, -5, 0}},
        {"few distinct", {3, 1, 4, 2}}};
    return all;
}

enum class order { as_drawn, ascending, descending };

values draw(std::mt19937& rng, const pool& p, std::size_t size, order o)
{
    std::uniform_int_distribution<std::int32_t> any(int_min, int_max);
    std::uniform_int_distribution<std::size_t> pick(
        0, p.choices.empty() ? 0 : p.choices.size() - 1);
    values v(size);
    for (std::int32_t& x : v)
        x = p.choices.empty() ? any(rng) : p.choices[pick(rng)];
    if (o == order::ascending)
        std::sort(v.begin(), v.end());
    if (o == order::descending)
        std::sort(v.begin(), v.end(), std::greater<>());
    return v;
}

std::string label(const pool& p, std::size_t size, order o)
{
    const char* const orders[] = {"as drawn", "ascending", "descending"};
    return std::string(p.name) + ", " + orders[static_cast<int>(o)] +
           ", n = " + std::to_string(size);
}

// Short lengths run one pass at a time; from 1536 elements on the sort
// serves groups of passes, so the longer ones cross its switch and several
// groups and blocks.
TEST(ExchangeLog, SortMakesTheTextbookExchanges)
{
    std::mt19937 rng(20261222);
    std::vector<std::size_t> sizes;
    for (std::size_t n = 1; n <= 300; ++n)
        sizes.push_back(n);
    for (const std::size_t n : {1535, 1536, 1537, 1600, 1663, 2100, 3001})
        sizes.push_back(n);
    for (const pool& p : pools()) {
        for (const std::size_t n : sizes) {
            for (const order o : {order::as_drawn, order::ascending, order::descending}) {
                values v = draw(rng, p, n, o);
                const exchange_log expected = textbook_exchanges(v);
                const exchange_log made = selection_sort_exchanges(v);
                ASSERT_EQ(made, expected) << label(p, n, o);
                ASSERT_TRUE(std::is_sorted(v.begin(), v.end())) << label(p, n, o);
                if (o == order::ascending) {
                    ASSERT_TRUE(made.empty()) << label(p, n, o);
                }
            }
        }
    }
}

#if SELSORT_HAVE_PASS_GROUPS

// Each kernel with group sizes the sort does not choose, on arrays short
// enough to try every length: all alignments of a group's start, suffixes
// just long enough for a group, groups of one pass and of the most.
TEST(ExchangeLog, EveryKernelAndGroupSizeMakesTheTextbookExchanges)
{
    std::mt19937 rng(7);
    for (const auto& [name, kernel] : group_kernels_this_cpu_runs()) {
        for (const pool& p : pools()) {
            for (std::size_t n = 1; n <= 300; ++n) {
                const order o = static_cast<order>(n % 3);
                const values v = draw(rng, p, n, o);
                const exchange_log expected = textbook_exchanges(v);
                for (const int passes :
                     {1, 5, 16, max_group_passes - 1, max_group_passes}) {
                    ASSERT_EQ(grouped_exchanges(v, passes, kernel), expected)
                        << name << ", " << passes << " passes a group, "
                        << label(p, n, o);
                }
            }
        }
    }
}

// A smallest value that sits at every position in turn, with copies of it
// after, and the largest value in the rest: the first copy must win, read
// from any block, lane or candidate slot.
TEST(ExchangeLog, FirstOfEqualMinimaWinsFromEveryPosition)
{
    for (const auto& [name, kernel] : group_kernels_this_cpu_runs()) {
        for (const std::int32_t rest : {int_max, 0}) {
            const std::size_t n = 700;
            for (std::size_t at = 0; at < n; at += 7) {
                values v(n, rest);
                for (std::size_t copy = at; copy < n; copy += 97)
                    v[copy] = int_min;
                const exchange_log expected = textbook_exchanges(v);
                ASSERT_EQ(grouped_exchanges(v, max_group_passes, kernel), expected)
                    << name << ", smallest first at " << at << ", rest " << rest;
            }
        }
    }
}

#endif

}  // namespace
