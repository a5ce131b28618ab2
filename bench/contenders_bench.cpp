// SPDX-License-Identifier: MIT
// The sort alone, in process, against the fastest sorts found at configure
// time (see contender_sorts.h): the same uniform random int32 arrays, one
// core, each contender a benchmark of its own, so that
// --benchmark_enable_random_interleaving alternates them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "contender_sorts.h"
#include "next_minima.h"

using namespace selsort::internal;

namespace {

using sort_function = void (*)(std::int32_t*, std::int32_t);

struct contender {
    const char* name;
    sort_function sort;
};

const contender contenders[] = {
    {"selsort", selsort::selection_sort}, {"std_sort", sort_with_std_sort},
#ifdef SELSORT_HAVE_PDQSORT
    {"pdqsort", sort_with_pdqsort},
#endif
#ifdef SELSORT_HAVE_IPS4O
    {"ips4o", sort_with_ips4o},
#endif
#ifdef SELSORT_HAVE_VQSORT
    {"vqsort", sort_with_vqsort},
#endif
};

// n uniform random values, always from the same seed, so that every
// contender sorts the same numbers.
std::vector<std::int32_t> random_values(std::int32_t n)
{
    std::mt19937 rng(12345);
    std::uniform_int_distribution<std::int32_t> any(
        std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max());
    std::vector<std::int32_t> v(static_cast<std::size_t>(n));
    for (std::int32_t& x : v)
        x = any(rng);
    return v;
}

// The copy of the input is left out of the time: at 10,000,000 it would weigh
// on the fastest contender.
void run(benchmark::State& state, sort_function sort)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    const std::vector<std::int32_t> input = random_values(n);
    std::vector<std::int32_t> work(input.size());
    for (auto _ : state) {
        state.PauseTiming();
        work = input;
        state.ResumeTiming();
        sort(work.data(), n);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
}

void register_all()
{
    for (const contender& who : contenders)
        benchmark::RegisterBenchmark(
            (std::string("contenders/") + who.name).c_str(),
            [sort = who.sort](benchmark::State& state) { run(state, sort); })
            ->ArgName("n")
            ->Arg(10000)
            ->Arg(30000)
            ->Arg(100000)
            ->Arg(1000000)
            ->Arg(4000000)
            ->Arg(10000000)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv)
{
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
