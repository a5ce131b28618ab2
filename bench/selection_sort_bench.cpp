#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "selection_sort.h"
#include "textbook_selection_sort.h"

namespace {

constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

enum pattern : int { random_values, sorted, reversed, all_equal, few_distinct, extremes };

std::vector<std::int32_t> make_input(pattern kind, std::int32_t n)
{
    std::mt19937 rng(12345);
    std::uniform_int_distribution<std::int32_t> any(int_min, int_max);
    std::uniform_int_distribution<std::int32_t> few(0, 3);
    std::vector<std::int32_t> v(static_cast<std::size_t>(n));
    for (auto& x : v) {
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
        work = input;  // the same copy costs both contenders alike
        Sort(work.data(), n);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(n);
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
void textbook(benchmark::State& state)
{
    run<textbook_selection_sort>(state);
}

constexpr int all_patterns[] = {random_values, sorted,       reversed,
                                all_equal,     few_distinct, extremes};

void arguments(benchmark::internal::Benchmark* b)
{
    for (int kind : all_patterns)
        for (int n : {16, 1000, 10000, 50000, 100000})
            b->Args({n, kind});
    b->ArgNames({"n", "pattern"});
    b->Complexity(benchmark::oNSquared);
    b->Unit(benchmark::kMicrosecond);
}

// Small sizes, where the set-up of a vector scan could cost more than it
// saves.
void small_arguments(benchmark::internal::Benchmark* b)
{
    for (int kind : all_patterns)
        for (int n : {1, 2, 4, 8, 16, 24, 32, 48, 64, 96, 128})
            b->Args({n, kind});
    b->ArgNames({"n", "pattern"});
}

}  // namespace

BENCHMARK(fast)->Apply(arguments);
BENCHMARK(textbook)->Apply(arguments);
BENCHMARK(fast)->Name("fast_small")->Apply(small_arguments);
BENCHMARK(textbook)->Name("textbook_small")->Apply(small_arguments);

BENCHMARK_MAIN();
