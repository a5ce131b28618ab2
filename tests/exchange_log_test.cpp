// SPDX-License-Identifier: MIT
// The sort must make exactly the textbook loop's exchanges, in order: at
// every pass the first position of the smallest value, and no exchange when
// that is the pass's own position.

#include "cluster_inputs.h"
#include "exchange_log.h"
#include "reference_exchanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace selsort::internal;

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

// The textbook loop where it is quick, the tree, which is checked against
// it, where it would not be.
exchange_log reference_exchanges(const values& v)
{
    return v.size() <= 4000 ? textbook_exchanges(v) : tree_exchanges(v);
}

// Every length to 300, which runs one pass at a time, and each side of every
// length at which the sort changes its group size, so that the lengths
// follow the thresholds when they are retuned.
TEST(ExchangeLog, SortMakesTheTextbookExchanges)
{
    std::mt19937 rng(20261222);
    std::vector<std::size_t> sizes;
    for (std::size_t n = 1; n <= 300; ++n)
        sizes.push_back(n);
    for (const group_tier& tier : group_tiers)
        for (const std::ptrdiff_t n :
             {tier.from_length - 1, tier.from_length, tier.from_length + 1})
            sizes.push_back(static_cast<std::size_t>(n));
    for (const std::size_t n : {1600, 1663, 3001})
        sizes.push_back(n);
    for (const pool& p : pools()) {
        for (const std::size_t n : sizes) {
            for (const order o : {order::as_drawn, order::ascending, order::descending}) {
                // Past a million elements a sort takes seconds in the
                // coverage build: each length there is drawn in one order.
                if (n >= 1000000 && o != static_cast<order>(n % 3))
                    continue;
                values v = draw(rng, p, n, o);
                const exchange_log expected = reference_exchanges(v);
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

// Inputs shaped against the guess one group carries to the next, and
// against the read's budget: runs of ties falling far between groups, values
// that jump far or by alternating steps, a few sparse values before dense
// ones, and the orders and ties that sort fastest.
struct shape {
    std::string name;
    std::function<values(std::size_t n, std::mt19937& rng)> make;
};

values descending_runs(std::size_t n, std::size_t run)
{
    values v(n);
    const std::int64_t gap = run_gap(n, run);
    for (std::size_t i = 0; i < n; ++i)
        v[i] =
            static_cast<std::int32_t>(int_max - static_cast<std::int64_t>(i / run) * gap);
    return v;
}

// Clusters with a far jump before every third, in the lanes that the first
// vector of each block of 64 leaves; that vector holds values near the
// largest.
values hidden_from_sample(std::size_t n, std::mt19937& rng, unsigned spread)
{
    const std::size_t sampled = n / 64 * 8 + std::min<std::size_t>(n % 64, 8);
    const values rest = cluster_jumps(n - sampled, 1024, 3, rng, spread);
    values v(n);
    for (std::size_t i = 0, next = 0; i < n; ++i)
        v[i] =
            i % 64 < 8 ? int_max - static_cast<std::int32_t>(rng() % 1000) : rest[next++];
    return v;
}

// A random sign on a magnitude spaced geometrically: about 1.02 times the
// one before, a power of two, or that with up to 1/16 of it more; or
// log-normal, e^N(10, 3). The spacing of the next group's values then grows
// or shrinks with them, which a guess from the last group's spread misses.
enum class spacing { geometric, powers_of_two, noisy_powers, log_normal };

values spaced(std::size_t n, std::mt19937& rng, spacing how)
{
    values v(n);
    for (std::int32_t& x : v) {
        std::int32_t magnitude = 0;
        if (how == spacing::geometric) {
            magnitude = static_cast<std::int32_t>(2.0 * std::pow(1.02, rng() % 1000));
        } else if (how == spacing::log_normal) {
            const double e = std::exp(std::normal_distribution<double>(10.0, 3.0)(rng));
            magnitude = e >= int_max ? int_max : static_cast<std::int32_t>(e);
        } else {
            magnitude = std::int32_t{1} << rng() % 31;
            if (how == spacing::noisy_powers)
                magnitude += static_cast<std::int32_t>(rng() % (magnitude / 16 + 1));
        }
        x = how == spacing::log_normal || rng() % 2 == 0 ? magnitude : -magnitude;
    }
    return v;
}

const std::vector<shape>& shapes()
{
    static const std::vector<shape> all = {
        {"random",
         [](std::size_t n, std::mt19937& rng) {
             return draw(rng, pools()[0], n, order::as_drawn);
         }},
        {"sorted",
         [](std::size_t n, std::mt19937& rng) {
             return draw(rng, pools()[0], n, order::ascending);
         }},
        {"reversed",
         [](std::size_t n, std::mt19937& rng) {
             return draw(rng, pools()[0], n, order::descending);
         }},
        {"descending runs of 64",
         [](std::size_t n, std::mt19937&) { return descending_runs(n, 64); }},
        {"descending runs of 1024",
         [](std::size_t n, std::mt19937&) { return descending_runs(n, 1024); }},
        {"blocks far apart",
         [](std::size_t n, std::mt19937& rng) {
             values v(n);
             std::uniform_int_distribution<std::int32_t> base(int_min + 100,
                                                              int_max - 100);
             std::uniform_int_distribution<std::int32_t> near(-100, 100);
             std::int32_t b = 0;
             for (std::size_t i = 0; i < n; ++i) {
                 if (i % 64 == 0)
                     b = base(rng);
                 v[i] = b + near(rng);
             }
             return v;
         }},
        {"alternating steps, descending",
         [](std::size_t n, std::mt19937&) {
             values v(n);
             const std::int64_t big = run_gap(n, 128);
             std::int64_t x = int_min;
             for (std::size_t c = 0; c * 64 < n; ++c, x += c % 2 != 0 ? big : 1)
                 for (std::size_t i = c * 64; i < std::min(n, c * 64 + 64); ++i)
                     v[n - 1 - i] = static_cast<std::int32_t>(x);
             return v;
         }},
        {"sparse then dense, descending",
         [](std::size_t n, std::mt19937& rng) {
             values v(n);
             std::uniform_int_distribution<std::int32_t> dense(1 << 30,
                                                               (1 << 30) + (1 << 16));
             for (std::size_t i = 0; i < n; ++i)
                 v[i] = i < 256 ? static_cast<std::int32_t>(i) << 22 : dense(rng);
             std::sort(v.begin(), v.end(), std::greater<>());
             return v;
         }},
        {"few values, descending",
         [](std::size_t n, std::mt19937& rng) {
             values v(n);
             for (std::int32_t& x : v)
                 x = static_cast<std::int32_t>(rng() % 16);
             std::sort(v.begin(), v.end(), std::greater<>());
             return v;
         }},
        {"extremes",
         [](std::size_t n, std::mt19937& rng) {
             return draw(rng, pools()[2], n, order::as_drawn);
         }},
        // The second group's guess fails with fewer superblocks than passes
        // left, and needs values just below the largest.
        {"two clusters far apart, shuffled",
         [](std::size_t n, std::mt19937& rng) {
             values v(n);
             for (std::size_t i = 0; i < n; ++i)
                 v[i] = i < n / 3 ? static_cast<std::int32_t>(rng() % 10)
                                  : (i < 2 * n / 3 ? int_max - 1 : int_max);
             std::shuffle(v.begin(), v.end(), rng);
             return v;
         }},
        {"mostly INT_MAX",
         [](std::size_t n, std::mt19937& rng) {
             return draw(rng, pools()[4], n, order::as_drawn);
         }},
        // Each cluster ends every few groups with a guess too low, and its
        // ties overflow the window that the exact path samples.
        {"long clusters with jumps, shuffled",
         [](std::size_t n, std::mt19937& rng) { return cluster_jumps(n, 4096, 4, rng); }},
        // The exact path's sample, the first vector of each block, sees only
        // values near the largest, and its window is the last bucket.
        {"blind to the sample",
         [](std::size_t n, std::mt19937& rng) { return hidden_from_sample(n, rng, 10); }},
        // The same with each cluster one value, so that after a wrong guess
        // the chosen superblocks hold many more ties of the k-th smallest
        // than the group takes.
        {"ties blind to the sample",
         [](std::size_t n, std::mt19937& rng) { return hidden_from_sample(n, rng, 1); }},
        {"geometric, random signs",
         [](std::size_t n, std::mt19937& rng) {
             return spaced(n, rng, spacing::geometric);
         }},
        {"powers of two, random signs",
         [](std::size_t n, std::mt19937& rng) {
             return spaced(n, rng, spacing::powers_of_two);
         }},
        {"noisy powers of two, random signs",
         [](std::size_t n, std::mt19937& rng) {
             return spaced(n, rng, spacing::noisy_powers);
         }},
        {"log-normal",
         [](std::size_t n, std::mt19937& rng) {
             return spaced(n, rng, spacing::log_normal);
         }},
    };
    return all;
}

class LongInput : public testing::TestWithParam<std::size_t> {};

// A million elements, so that every group size runs, with every switch
// between them, and the superblocks span several blocks each.
TEST_P(LongInput, SortMakesTheTextbookExchanges)
{
    const shape& s = shapes()[GetParam()];
    std::mt19937 rng(11);
    values v = s.make(1000000, rng);
    const exchange_log expected = tree_exchanges(v);
    ASSERT_EQ(selection_sort_exchanges(v), expected) << s.name;
}

// A test name of `text`: letters and digits, the rest as underscores.
std::string test_name(std::string text)
{
    for (char& ch : text)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return text;
}

std::string shape_name(const testing::TestParamInfo<std::size_t>& info)
{
    return test_name(shapes()[info.param].name);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LongInput,
                         testing::Range<std::size_t>(0, shapes().size()), shape_name);

// Past 2,097,152 elements the superblocks of the 4,096-pass kernel span
// several blocks; on clusters with far jumps its guesses fail, and the
// groups are served from those superblocks.
TEST(ExchangeLog, SortMakesTheTextbookExchangesOnSuperblocksOfSeveralBlocks)
{
    std::mt19937 rng(16);
    values v = cluster_jumps(2300000, 4096, 3, rng);
    const exchange_log expected = tree_exchanges(v);
    ASSERT_EQ(selection_sort_exchanges(v), expected);
}

#if SELSORT_HAVE_PASS_GROUPS

// Each pool drawn in one of the three orders, chosen by the length, so
// that short arrays tried at every length see all of them.
const std::vector<shape>& pool_shapes()
{
    static const std::vector<shape> all = [] {
        std::vector<shape> v;
        for (const pool& p : pools())
            v.push_back({std::string(p.name) + ", order by length",
                         [&p](std::size_t n, std::mt19937& rng) {
                             return draw(rng, p, n, static_cast<order>(n % 3));
                         }});
        return v;
    }();
    return all;
}

std::vector<std::size_t> every_length_to_300(int /*passes*/)
{
    std::vector<std::size_t> lengths;
    for (std::size_t n = 1; n <= 300; ++n)
        lengths.push_back(n);
    return lengths;
}

// The kernels of a table at group sizes the sort may not choose, each with
// the lengths that `lengths` gives for the size and every input of
// `inputs`.
struct kernel_case {
    const char* name;
    implementation_table<implementation<group_kernel>> (*kernels)();
    std::vector<int> passes;
    std::vector<std::size_t> (*lengths)(int passes);
    const std::vector<shape>& (*inputs)();
};

// Each side of every capacity the sort's kernels are built at: one pass
// short of the smallest, each capacity, and one pass past each but the
// largest, which takes the next capacity's kernel.
std::vector<int> capacity_edges()
{
    std::vector<int> edges = {smallest_capacity - 1};
    for (const group_tier& tier : group_tiers) {
        if (!tier.kernel_built)
            continue;
        edges.push_back(tier.passes);
        if (tier.passes < max_group_passes)
            edges.push_back(tier.passes + 1);
    }
    return edges;
}

const kernel_case kernel_cases[] = {
    // Arrays short enough to try every length: all alignments of a group's
    // start, suffixes just long enough for a group, groups of one pass and
    // of the most.
    {"small groups at every length",
     group_kernels,
     {1, 5, 16, group_tiers[0].passes - 1, group_tiers[0].passes,
      group_tiers[0].passes + 1},
     every_length_to_300,
     pool_shapes},
    // The large group sizes and both capacities of the sort's kernels, at
    // the shortest suffix a group may be given and at a few groups' length.
    {"large groups", group_kernels, capacity_edges(),
     [](int passes) {
         const auto shortest = static_cast<std::size_t>(min_grouped_length(passes));
         return std::vector<std::size_t>{shortest, shortest + 7, 5 * shortest};
     },
     shapes},
    // The kernels at the tiny capacity, where a few thousand elements take
    // every path the sort's own capacities take only past millions: from
    // superblocks of one block to several, with a short last one, and with
    // a group of one pass, of a few, and of the most they take.
    {"tiny capacity",
     tiny_group_kernels,
     {1, 7, tiny_group_passes},
     [](int passes) {
         return std::vector<std::size_t>{
             static_cast<std::size_t>(min_grouped_length(passes)), 3001, 20000};
     },
     shapes},
};

// For the test's listing and failures.
void PrintTo(const kernel_case& c, std::ostream* out)
{
    *out << c.name;
}

class Kernels : public testing::TestWithParam<kernel_case> {};

TEST_P(Kernels, MakeTheTextbookExchanges)
{
    const kernel_case& c = GetParam();
    for (const auto& [name, kernel] : group_kernels_this_cpu_runs(c.kernels())) {
        for (const int passes : c.passes) {
            for (const std::size_t n : c.lengths(passes)) {
                for (const shape& s : c.inputs()) {
                    std::mt19937 rng(static_cast<unsigned>(n + passes));
                    const values v = s.make(n, rng);
                    ASSERT_EQ(grouped_exchanges(v, passes, kernel),
                              reference_exchanges(v))
                        << name << ", " << passes << " passes a group, " << s.name
                        << ", n = " << n;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Kernels, testing::ValuesIn(kernel_cases),
                         [](const testing::TestParamInfo<kernel_case>& info) {
                             return test_name(info.param.name);
                         });

// The first group's read exceeds its budget on values that fall along the
// far region, down to sixteen copies of the smallest value in the last
// superblock chosen, which the exact path's sample barely sees. Its
// collection of the chosen superblocks, which has no budget, must then cut
// its way down to the smallest value itself.
TEST(ExchangeLog, TinyKernelsCountDownToTheSmallestChosenValue)
{
    constexpr std::int32_t sampled = 1000000;
    constexpr std::ptrdiff_t block = block_length;
    constexpr std::ptrdiff_t near = tiny_group_passes;  // far starts aligned
    constexpr std::ptrdiff_t chosen = tiny_group_passes;
    constexpr std::ptrdiff_t unsampled = chosen * (block - 16);
    const std::ptrdiff_t n = near + 40 * block;
    values v(static_cast<std::size_t>(n), sampled + 2);
    for (std::ptrdiff_t i = near, p = 0; i < n; ++i) {
        const std::ptrdiff_t at = (i - near) % block;
        const bool seen = at < 8 || (at >= 32 && at < 40);  // by the samples
        std::int32_t& x = v[static_cast<std::size_t>(i)];
        if (seen)
            x = sampled;
        else if (p >= unsampled)
            x = 20000;
        else
            x = p++ < unsampled - tiny_group_passes ? static_cast<std::int32_t>(10000 - p)
                                                    : 0;
    }
    const exchange_log expected = textbook_exchanges(v);
    values storage(v.size() + 16);
    std::int32_t* first = storage.data();
    while (reinterpret_cast<std::uintptr_t>(first) % 64 != 0)
        ++first;
    for (const auto& [name, kernel] : group_kernels_this_cpu_runs(tiny_group_kernels())) {
        std::copy(v.begin(), v.end(), first);
        ASSERT_EQ(grouped_exchanges_in_place(first, static_cast<std::int32_t>(n),
                                             tiny_group_passes, kernel),
                  expected)
            << name;
    }
}

// A smallest value that sits at every position in turn, with copies of it
// after, and the largest value in the rest: the first copy must win, read
// from any block, lane or candidate slot.
TEST(ExchangeLog, FirstOfEqualMinimaWinsFromEveryPosition)
{
    for (const auto& [name, kernel] : group_kernels_this_cpu_runs()) {
        for (const std::int32_t rest : {int_max, 0}) {
            const auto n =
                static_cast<std::size_t>(min_grouped_length(smallest_capacity)) + 100;
            for (std::size_t at = 0; at < n; at += 7) {
                values v(n, rest);
                for (std::size_t copy = at; copy < n; copy += 97)
                    v[copy] = int_min;
                const exchange_log expected = textbook_exchanges(v);
                for (const int passes : {group_tiers[0].passes, smallest_capacity})
                    ASSERT_EQ(grouped_exchanges(v, passes, kernel), expected)
                        << name << ", " << passes << " passes a group, smallest first at "
                        << at << ", rest " << rest;
            }
        }
    }
}

#endif

}  // namespace
