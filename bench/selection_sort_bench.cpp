#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "selection_sort.h"
#include "single_pass_selection_sort.h"
#include "textbook_selection_sort.h"

namespace {

constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

// Sawtooth and organ pipe are shapes on which a threshold guessed from one
// group for the next is easily wrong: many ties, runs that turn.
enum pattern : int {
    random_values,
    sorted,
    reversed,
    all_equal,
    few_distinct,
    extremes,
    sawtooth,
    organ_pipe
};

std::vector<std::int32_t> make_input(pattern kind, std::int32_t n)
{
    std::mt19937 rng(12345);
    std::uniform_int_distribution<std::int32_t> any(int_min, int_max);
    std::uniform_int_distribution<std::int32_t> few(0, 3);
    std::vector<std::int32_t> v(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t& x = v[static_cast<std::size_t>(i)];
        switch (kind) {
        case random_values:
        case sorted:
        case reversed:
            x = any(rng);
            break;
        case all_equal:
            x = 7;
            break;
        case few_distinct:
            x = few(rng);
            break;
        case extremes:
            x = few(rng) < 2 ? int_min : int_max;
            break;
        case sawtooth:
            x = i % 1000;
            break;
        case organ_pipe:
            x = std::min(i, n - 1 - i);
            break;
        }
    }
    if (kind == sorted)
        std::sort(v.begin(), v.end());
    if (kind == reversed)
        std::sort(v.begin(), v.end(), [](auto a, auto b) { return a > b; });
    return v;
}

template <void (*Sort)(std::int32_t*, std::int32_t)> void run(benchmark::State& state)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    const auto kind = static_cast<pattern>(state.range(1));
    const std::vector<std::int32_t> input = make_input(kind, n);
    std::vector<std::int32_t> work;
    for (auto _ : state) {
        work = input;  // the same copy costs every contender alike
        Sort(work.data(), n);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(n);
    if (n == 0)
        return;
    // Each pass compares every element of its suffix: n(n+1)/2 in all.
    const double comparisons = 0.5 * n * (n + 1.0);
    state.counters["per_cmp"] =
        benchmark::Counter(comparisons, benchmark::Counter::kIsIterationInvariantRate |
                                            benchmark::Counter::kInvert);
}

void fast(benchmark::State& state)
{
    run<selection_sort>(state);
}
void single_pass(benchmark::State& state)
{
    run<single_pass_selection_sort>(state);
}
void textbook(benchmark::State& state)
{
    run<textbook_selection_sort>(state);
}

constexpr int all_patterns[] = {random_values, sorted,   reversed, all_equal,
                                few_distinct,  extremes, sawtooth, organ_pipe};

void arguments(benchmark::internal::Benchmark* b)
{
    for (int kind : all_patterns)
        for (int n : {16, 1000, 10000, 50000, 100000})
            b->Args({n, kind});
    b->ArgNames({"n", "pattern"});
    b->Complexity(benchmark::oNSquared);
    b->Unit(benchmark::kMicrosecond);
}

// Around the length from which the sort serves groups of passes, where a
// group's fixed cost weighs most.
void switch_arguments(benchmark::internal::Benchmark* b)
{
    for (int kind : all_patterns)
        for (int n : {1200, 1536, 1600, 2000, 3000, 5000})
            b->Args({n, kind});
    b->ArgNames({"n", "pattern"});
    b->Unit(benchmark::kMicrosecond);
}

// Small sizes, where the set-up of a vector scan could cost more than it
// saves.
void small_arguments(benchmark::internal::Benchmark* b)
{
    for (int kind : all_patterns)
        for (int n : {0, 1, 2, 4, 8, 16, 24, 32, 48, 64, 96, 128})
            b->Args({n, kind});
    b->ArgNames({"n", "pattern"});
}

// For the chart: random input at sizes spread over the whole range.
void curve_arguments(benchmark::internal::Benchmark* b)
{
    for (int n : {100, 300, 1000, 2000, 5000, 10000, 20000, 50000, 100000})
        b->Args({n, random_values});
    b->ArgNames({"n", "pattern"});
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(fast)->Apply(arguments);
BENCHMARK(single_pass)->Apply(arguments);
BENCHMARK(textbook)->Apply(arguments);
BENCHMARK(fast)->Name("fast_switch")->Apply(switch_arguments);
BENCHMARK(single_pass)->Name("single_pass_switch")->Apply(switch_arguments);
BENCHMARK(fast)->Name("fast_small")->Apply(small_arguments);
BENCHMARK(single_pass)->Name("single_pass_small")->Apply(small_arguments);
BENCHMARK(textbook)->Name("textbook_small")->Apply(small_arguments);
BENCHMARK(fast)->Name("fast_curve")->Apply(curve_arguments);
BENCHMARK(single_pass)->Name("single_pass_curve")->Apply(curve_arguments);
BENCHMARK(textbook)->Name("textbook_curve")->Apply(curve_arguments);

BENCHMARK_MAIN();
