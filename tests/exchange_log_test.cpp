// SPDX-License-Identifier: MIT
// The sort must make exactly the textbook loop's exchanges, in order: at
// every pass the first position of the smallest value, and no exchange when
// that is the pass's own position.

#include "exchange_log.h"
#include "input_patterns.h"
#include "reference_exchanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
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

// Every named input pattern: shapes against the guess one group carries to
// the next and against the read's budget (runs of ties falling far between
// groups, values that jump far or by alternating steps, a few sparse values
// before dense ones), and the orders and ties that sort fastest.
struct shape {
    std::string name;
    std::function<values(std::size_t n, std::mt19937& rng)> make;
};

const std::vector<shape>& shapes()
{
    static const std::vector<shape> all = [] {
        std::vector<shape> v;
        for (const input_pattern& p : input_patterns)
            v.push_back({p.name, p.make});
        return v;
    }();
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

// The patterns but the plain ones that sort fastest and the inputs found at
// hundreds of thousands of elements and more, which LongInput sorts: for the
// kernels at every group size, where each pattern costs minutes of the
// coverage build.
const std::vector<shape>& shapes_against_the_guess()
{
    static const std::vector<shape> all = [] {
        const std::string plain[] = {"equal", "few", "sawtooth", "organ", "asc_runs"};
        std::vector<shape> v;
        for (const shape& s : shapes())
            if (std::find(std::begin(plain), std::end(plain), s.name) ==
                    std::end(plain) &&
                s.name.rfind("found_", 0) != 0)
                v.push_back(s);
        return v;
    }();
    return all;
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
     shapes_against_the_guess},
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
     shapes_against_the_guess},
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
