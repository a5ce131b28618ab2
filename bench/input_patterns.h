// SPDX-License-Identifier: MIT
// The named input patterns that the benchmark, the exchange-log tests and the
// whole-run scripts (through selsort_make_input) all sort: each pattern's n
// values from a seed, the same for the same n and seed wherever they are made.
#ifndef SELSORT_BENCH_INPUT_PATTERNS_H
#define SELSORT_BENCH_INPUT_PATTERNS_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "element_types.h"
#include "input_family.h"

using selsort::internal::value32;

namespace input_patterns_detail {

constexpr value32 int_min = std::numeric_limits<value32>::min();
constexpr value32 int_max = std::numeric_limits<value32>::max();

}  // namespace input_patterns_detail

// The seed of the benchmark's inputs and of the whole runs'.
constexpr unsigned benchmark_seed = 12345;

// A step between runs of `run` equal values that keeps n values in range:
// 2^20 unless there are so many runs that the steps would leave int32.
inline std::int64_t run_gap(std::size_t n, std::size_t run)
{
    const auto runs = static_cast<std::int64_t>(n / run + 1);
    return std::max<std::int64_t>(1,
                                  std::min<std::int64_t>(1 << 20, 4000000000LL / runs));
}

// n values from value(i, rng), in position order.
template <class Value>
std::vector<value32> each_value(std::size_t n, std::mt19937& rng, Value value)
{
    std::vector<value32> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = value(i, rng);
    return v;
}

inline value32 any_value(std::size_t, std::mt19937& rng)
{
    return std::uniform_int_distribution<value32>(input_patterns_detail::int_min,
                                                  input_patterns_detail::int_max)(rng);
}

inline std::vector<value32> sorted_descending(std::vector<value32> v)
{
    std::sort(v.begin(), v.end(), std::greater<>());
    return v;
}

// Runs of `length` equal values, each run_gap away from the one before: the
// whole array climbs or falls in steps, with ties inside every step.
inline std::vector<value32> steps(std::size_t n, std::size_t length, bool descending)
{
    using namespace input_patterns_detail;
    const std::int64_t gap = run_gap(n, length);
    std::vector<value32> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t step = static_cast<std::int64_t>(i / length) * gap;
        v[i] = static_cast<value32>(descending ? int_max - step : int_min + step);
    }
    return v;
}

// Blocks of 64 values within 100 of a base drawn anew for each block, far
// from the last one.
inline std::vector<value32> jump(std::size_t n, std::mt19937& rng)
{
    using namespace input_patterns_detail;
    value32 base = 0;
    return each_value(n, rng, [&base](std::size_t i, std::mt19937& r) {
        if (i % 64 == 0)
            base =
                std::uniform_int_distribution<value32>(int_min + 100, int_max - 100)(r);
        return base + std::uniform_int_distribution<value32>(-100, 100)(r);
    });
}

// Clusters of `size` values within `spread` of each other, 1,000 apart but
// with a far jump before every `period`-th, shuffled: a group whose guess is
// carried across a jump finds it too low and takes the exact path after its
// read.
inline std::vector<value32> cluster_jumps(std::size_t n, std::size_t size,
                                          std::size_t period, std::mt19937& rng,
                                          unsigned spread = 10)
{
    std::vector<value32> v(n);
    const std::int64_t far = run_gap(n, period * size);
    std::int64_t base = input_patterns_detail::int_min;
    for (std::size_t i = 0; i < n; ++i) {
        if (i % size == 0 && i != 0)
            base += i / size % period == 0 ? far : 1000;
        v[i] = static_cast<value32>(base + static_cast<std::int64_t>(rng() % spread));
    }
    std::shuffle(v.begin(), v.end(), rng);
    return v;
}

// Clusters with a far jump before every third, in the lanes that the first
// vector of each block of 64 leaves; that vector holds values near the
// largest. The sample that the exact path after a wrong guess takes, one
// vector in eight, sees only those, and its window is no help.
inline std::vector<value32> sample_blind(std::size_t n, std::mt19937& rng,
                                         unsigned spread)
{
    using namespace input_patterns_detail;
    const std::size_t sampled = n / 64 * 8 + std::min<std::size_t>(n % 64, 8);
    const std::vector<value32> rest = cluster_jumps(n - sampled, 1024, 3, rng, spread);
    std::vector<value32> v(n);
    for (std::size_t i = 0, next = 0; i < n; ++i)
        v[i] = i % 64 < 8 ? int_max - static_cast<value32>(rng() % 1000) : rest[next++];
    return v;
}

// Values whose spacing grows with their size, as measured quantities often
// do: the spread of the next group's values says nothing of the last
// group's. Each is about 1.02 times the one before, from 2 up, with a random
// sign.
inline value32 geometric_value(std::size_t, std::mt19937& rng)
{
    const int j = std::uniform_int_distribution<int>(0, 999)(rng);
    const auto magnitude = static_cast<value32>(2.0 * std::pow(1.02, j));
    return rng() % 2 == 0 ? magnitude : -magnitude;
}

// A power of two from 1 to 2^30, and with `noisy` up to 1/16 of it more,
// with a random sign.
inline value32 signed_power_of_two(std::mt19937& rng, bool noisy)
{
    const int j = std::uniform_int_distribution<int>(0, 30)(rng);
    value32 magnitude = value32{1} << j;
    if (noisy)
        magnitude += static_cast<value32>(rng() % (magnitude / 16 + 1));
    return rng() % 2 == 0 ? magnitude : -magnitude;
}

// Log-normal magnitudes, as sizes and prices are: e^N(10, 3), at most the
// largest value.
inline value32 log_normal_value(std::size_t, std::mt19937& rng)
{
    const double v = std::exp(std::normal_distribution<double>(10.0, 3.0)(rng));
    return v >= input_patterns_detail::int_max ? input_patterns_detail::int_max
                                               : static_cast<value32>(v);
}

inline value32 one_of_four(std::size_t, std::mt19937& rng)
{
    return std::uniform_int_distribution<value32>(0, 3)(rng);
}

// The i-th of the worst inputs the search found, at the seed it found them
// with: another seed would be another input, not the one found.
template <int i> std::vector<value32> found(std::size_t n, std::mt19937&)
{
    family_point p;
    family_point_named(found_inputs[i].name, p);
    return family_input(p, n);
}

// The patterns. Sawtooth and organ pipe, and the ones after them, are shapes
// on which a threshold guessed from one group of passes for the next is
// easily wrong: many ties, runs that turn, a descending order whose every
// group of passes finds its minima in the last run, values that jump far
// from block to block. Real files look like desc_runs: scores listed high to
// low, many equal. The last few are for the tests alone, against the read's
// budget and the kernel's sentinel.
struct input_pattern {
    const char* name;
    std::vector<value32> (*make)(std::size_t n, std::mt19937& rng);
    // Whether the benchmark and the whole runs sort it.
    bool benchmarked;
    // Whether selsort's own sort also runs at the largest sizes on it in the
    // benchmark, where the other contenders would take minutes.
    bool large;
};

inline const input_pattern input_patterns[] = {
    {"random",
     [](std::size_t n, std::mt19937& rng) { return each_value(n, rng, any_value); }, true,
     true},
    {"sorted",
     [](std::size_t n, std::mt19937& rng) {
         std::vector<value32> v = each_value(n, rng, any_value);
         std::sort(v.begin(), v.end());
         return v;
     },
     true, false},
    {"reversed",
     [](std::size_t n, std::mt19937& rng) {
         return sorted_descending(each_value(n, rng, any_value));
     },
     true, false},
    {"equal", [](std::size_t n, std::mt19937&) { return std::vector<value32>(n, 7); },
     true, false},
    {"few",
     [](std::size_t n, std::mt19937& rng) { return each_value(n, rng, one_of_four); },
     true, false},
    {"extremes",
     [](std::size_t n, std::mt19937& rng) {
         return each_value(n, rng, [](std::size_t i, std::mt19937& r) {
             return one_of_four(i, r) < 2 ? input_patterns_detail::int_min
                                          : input_patterns_detail::int_max;
         });
     },
     true, false},
    {"sawtooth",
     [](std::size_t n, std::mt19937& rng) {
         return each_value(n, rng, [](std::size_t i, std::mt19937&) {
             return static_cast<value32>(i % 1000);
         });
     },
     true, false},
    {"organ",
     [](std::size_t n, std::mt19937& rng) {
         return each_value(n, rng, [n](std::size_t i, std::mt19937&) {
             return static_cast<value32>(std::min(i, n - 1 - i));
         });
     },
     true, false},
    {"desc_runs", [](std::size_t n, std::mt19937&) { return steps(n, 64, true); }, true,
     true},
    {"desc_runs_long", [](std::size_t n, std::mt19937&) { return steps(n, 1024, true); },
     true, true},
    {"jump", jump, true, true},
    {"asc_runs", [](std::size_t n, std::mt19937&) { return steps(n, 64, false); }, true,
     true},
    // The weakest inputs found for the sort: a jump every third group of
    // 1,024 passes, clusters that end every fourth group, and the first
    // hidden from the sample of the exact path.
    {"periodic_jumps",
     [](std::size_t n, std::mt19937& rng) { return cluster_jumps(n, 1024, 3, rng); },
     true, true},
    {"long_clusters",
     [](std::size_t n, std::mt19937& rng) { return cluster_jumps(n, 4096, 4, rng); },
     true, true},
    {"sample_blind",
     [](std::size_t n, std::mt19937& rng) { return sample_blind(n, rng, 10); }, true,
     true},
    {"few_desc",
     [](std::size_t n, std::mt19937& rng) {
         return sorted_descending(each_value(n, rng, [](std::size_t, std::mt19937& r) {
             return std::uniform_int_distribution<value32>(0, 15)(r);
         }));
     },
     true, true},
    // Spacings that grow with the values, which fooled a guess taken from
    // the last group's spread.
    {"geometric",
     [](std::size_t n, std::mt19937& rng) { return each_value(n, rng, geometric_value); },
     true, true},
    {"powers_of_two",
     [](std::size_t n, std::mt19937& rng) {
         return each_value(n, rng, [](std::size_t, std::mt19937& r) {
             return signed_power_of_two(r, false);
         });
     },
     true, true},
    {"noisy_powers",
     [](std::size_t n, std::mt19937& rng) {
         return each_value(n, rng, [](std::size_t, std::mt19937& r) {
             return signed_power_of_two(r, true);
         });
     },
     true, true},
    {"log_normal",
     [](std::size_t n, std::mt19937& rng) {
         return each_value(n, rng, log_normal_value);
     },
     true, true},
    // The worst that bench/worst_input_search.cpp found.
    {found_inputs[0].name, found<0>, true, true},
    {found_inputs[1].name, found<1>, true, true},
    {found_inputs[2].name, found<2>, true, true},
    {found_inputs[3].name, found<3>, true, true},
    {found_inputs[4].name, found<4>, true, true},
    // Steps of 64 that alternate between a far one and one of 1, falling:
    // groups whose minima lie a step apart, then far apart.
    {"alternating_steps",
     [](std::size_t n, std::mt19937&) {
         std::vector<value32> v(n);
         const std::int64_t big = run_gap(n, 128);
         std::int64_t x = input_patterns_detail::int_min;
         for (std::size_t c = 0; c * 64 < n; ++c, x += c % 2 != 0 ? big : 1)
             for (std::size_t i = c * 64; i < std::min(n, c * 64 + 64); ++i)
                 v[n - 1 - i] = static_cast<value32>(x);
         return v;
     },
     false, false},
    // A few sparse values before dense ones, falling.
    {"sparse_then_dense",
     [](std::size_t n, std::mt19937& rng) {
         std::uniform_int_distribution<value32> dense(1 << 30, (1 << 30) + (1 << 16));
         return sorted_descending(
             each_value(n, rng, [&dense](std::size_t i, std::mt19937& r) {
                 return i < 256 ? static_cast<value32>(i) << 22 : dense(r);
             }));
     },
     false, false},
    // The second group's guess fails with fewer superblocks than passes
    // left, and needs values just below the largest.
    {"two_far_clusters",
     [](std::size_t n, std::mt19937& rng) {
         std::vector<value32> v = each_value(n, rng, [n](std::size_t i, std::mt19937& r) {
             return i < n / 3 ? static_cast<value32>(r() % 10)
                              : (i < 2 * n / 3 ? input_patterns_detail::int_max - 1
                                               : input_patterns_detail::int_max);
         });
         std::shuffle(v.begin(), v.end(), rng);
         return v;
     },
     false, false},
    // Mostly the largest value, which the kernel also uses as its sentinel.
    {"mostly_largest",
     [](std::size_t n, std::mt19937& rng) {
         return each_value(n, rng, [](std::size_t, std::mt19937& r) {
             const value32 choices[] = {input_patterns_detail::int_max,
                                        input_patterns_detail::int_max,
                                        input_patterns_detail::int_max,
                                        input_patterns_detail::int_max,
                                        input_patterns_detail::int_max,
                                        input_patterns_detail::int_max,
                                        -5,
                                        0};
             return choices[std::uniform_int_distribution<std::size_t>(0, 7)(r)];
         });
     },
     false, false},
    // sample_blind with each cluster one value, so that after a wrong guess
    // the chosen superblocks hold many more ties of the k-th smallest than
    // the group takes.
    {"sample_blind_ties",
     [](std::size_t n, std::mt19937& rng) { return sample_blind(n, rng, 1); }, false,
     false},
};

// The pattern called `name`, or null.
inline const input_pattern* input_pattern_named(const std::string& name)
{
    for (const input_pattern& p : input_patterns)
        if (name == p.name)
            return &p;
    return nullptr;
}

// n values of pattern p from `seed`.
inline std::vector<value32> make_input(const input_pattern& p, std::size_t n,
                                       unsigned seed = benchmark_seed)
{
    std::mt19937 rng(seed);
    return p.make(n, rng);
}

#endif
