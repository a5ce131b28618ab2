// SPDX-License-Identifier: MIT
// The sort alone, in process: selsort's, the single-pass one and the textbook loop, on
// every input pattern.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "group_phases.h"
#include "input_patterns.h"
#include "next_minima.h"
#include "pass_group/counters.h"
#include "pass_group/kernel_table.h"
#include "simd/dispatch.h"
#include "simd/target_list.h"
#include "single_pass_selection_sort.h"
#include "textbook_selection_sort.h"

#if SELSORT_HAVE_PASS_GROUPS
// Each target's phase timing, in its own namespace.
#define SELSORT_PER_TARGET "group_phases-inl.h"
#include "simd/for_each_target.h"
#endif

using namespace selsort::internal;

namespace {

using values = std::vector<std::int32_t>;

// The benchmark's inputs, always from the same seed, so that every contender
// and every run sorts the same numbers.
values input_of(const input_pattern& p, std::int64_t n)
{
    return make_input(p, static_cast<std::size_t>(n));
}

// The patterns every benchmark family runs on: all but the tests' own.
const std::vector<std::reference_wrapper<const input_pattern>>& benchmarked_patterns()
{
    static const auto all = [] {
        std::vector<std::reference_wrapper<const input_pattern>> v;
        for (const input_pattern& p : input_patterns)
            if (p.benchmarked)
                v.push_back(p);
        return v;
    }();
    return all;
}

// Random and the patterns on which the sort's time was furthest from
// random's, timed up to millions of elements.
const std::string worst_patterns[] = {
    "random",     "geometric",       "powers_of_two",     "noisy_powers", "log_normal",
    "found_100k", "found_100k_avx2", "found_100k_vec128", "found_1m",     "found_4m"};

using sort_function = void (*)(std::int32_t*, std::int32_t);

#if SELSORT_GROUP_COUNTERS
// What the groups' reads did, a sort at a time, as counters: how many
// groups, how their guesses fared and what the exact path after a wrong one
// did, and per pass the candidates the one read took and the elements it
// and the exact path read.
void report_group_counters(benchmark::State& state, const group_counters& c)
{
    if (c.groups == 0)
        return;
    const auto per_sort = [&](std::int64_t count) {
        return static_cast<double>(count) / static_cast<double>(state.iterations());
    };
    const auto per_pass = [&](std::int64_t count) {
        return static_cast<double>(count) / static_cast<double>(c.passes);
    };
    state.counters["groups"] = per_sort(c.groups);
    state.counters["sampled"] = per_sort(c.sampled);
    state.counters["held"] = per_sort(c.guess_held);
    state.counters["too_few"] = per_sort(c.too_few_below);
    state.counters["over_budget"] = per_sort(c.budget_exceeded);
    state.counters["cuts"] = per_sort(c.cuts);
    state.counters["exact_window"] = per_sort(c.exact_collected);
    state.counters["exact_second"] = per_sort(c.exact_second);
    state.counters["hit_blocks"] = per_sort(c.blocks_hit);
    state.counters["cand_pass"] = per_pass(c.candidates);
    state.counters["read_pass"] = per_pass(c.elements_read);
    state.counters["exact_read_pass"] = per_pass(c.exact_elements);
    state.counters["kth_rounds"] = per_sort(c.kth_rounds);
    state.counters["kth_counted_pass"] = per_pass(c.kth_counted);
}
#endif

void run(benchmark::State& state, sort_function sort, const input_pattern& p)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    const values input = input_of(p, n);
    values work;
#if SELSORT_GROUP_COUNTERS
    selsort_group_counters = group_counters{};
#endif
    for (auto _ : state) {
        work = input;  // the same copy costs every contender alike
        sort(work.data(), n);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
#if SELSORT_GROUP_COUNTERS
    report_group_counters(state, selsort_group_counters);
#endif
    state.SetComplexityN(n);
    if (n == 0)
        return;
    // The textbook loop reads every element of each pass's suffix, n(n+1)/2
    // element reads in all: a scale to set the contenders' times against,
    // not the reads that selsort makes.
    const double textbook_reads = 0.5 * n * (n + 1.0);
    state.counters["per_cmp"] =
        benchmark::Counter(textbook_reads, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}

#if SELSORT_HAVE_PASS_GROUPS
// Consecutive groups timed in each iteration: enough for the cluster
// patterns, whose guess goes wrong every third or fourth group, to show it.
constexpr int timed_groups = 12;

// Groups of passes as the sort runs them, each the kernel's read of the
// suffix and passes and the exchanges after it, on suffixes of `length` to
// length + 11 * passes elements. A first, untimed group leaves the guess the
// timed ones carry. Between iterations the exchanges are undone, last first,
// so that every iteration sees the same suffixes; that is left out of the
// time, which is taken by hand.
void run_groups(benchmark::State& state, group_kernel kernel, const input_pattern& p)
{
    const auto passes = static_cast<int>(state.range(0));
    const auto length = static_cast<std::int32_t>(state.range(1));
    values v = input_of(p, length + timed_groups * passes);
    std::vector<std::int32_t> minimum_at(
        static_cast<std::size_t>((timed_groups + 1) * passes));
    const auto exchange_group = [&](int g) {
        std::int32_t* const position = v.data() + g * passes;
        const std::int32_t* const m = &minimum_at[static_cast<std::size_t>(g * passes)];
        for (int t = 0; t < passes; ++t)
            if (m[t] != t)
                std::iter_swap(position + t, position + m[t]);
    };
    const auto run_group = [&](int g, group_guess& guess) {
        kernel(v.data() + g * passes, v.data() + v.size(), passes, guess,
               &minimum_at[static_cast<std::size_t>(g * passes)]);
        exchange_group(g);
    };
    group_guess guess;
    run_group(0, guess);
    const group_guess carried = guess;
    double seconds = 0;
    for (auto _ : state) {
        guess = carried;
        const auto start = std::chrono::steady_clock::now();
        for (int g = 1; g <= timed_groups; ++g)
            run_group(g, guess);
        const std::chrono::duration<double> took =
            std::chrono::steady_clock::now() - start;
        for (int g = timed_groups; g >= 1; --g) {
            // Exchanges undone in the reverse of the order they were made.
            std::int32_t* const position = v.data() + g * passes;
            const std::int32_t* const m =
                &minimum_at[static_cast<std::size_t>(g * passes)];
            for (int t = passes - 1; t >= 0; --t)
                if (m[t] != t)
                    std::iter_swap(position + t, position + m[t]);
        }
        state.SetIterationTime(took.count());
        seconds += took.count();
    }
    const double timed_passes =
        static_cast<double>(state.iterations()) * timed_groups * passes;
    state.counters["ns_per_pass"] = seconds * 1e9 / timed_passes;
}

// The kernel's phases one by one, as time_phases takes them, for each
// target the table lists.
using phase_timer = void (*)(std::vector<std::int32_t>& v, int passes, int groups,
                             phase_times& t);

constexpr implementation<phase_timer> phase_timers_listed[] = {
    SELSORT_IMPLEMENTATIONS(time_phases)};
constexpr auto phase_timers = leave_out_missing(phase_timers_listed);

// Each phase's time per pass over as many groups as run_groups times, as
// counters in nanoseconds; the benchmark's own time is the kernel's phases
// together (the read, the exact path, the fill, the sort and the passes).
void run_phases(benchmark::State& state, phase_timer timer, const input_pattern& p)
{
    const auto passes = static_cast<int>(state.range(0));
    const auto length = static_cast<std::int32_t>(state.range(1));
    // The same suffixes as run_groups's, so that the two tables match.
    const values input = input_of(p, length + timed_groups * passes);
    values v;
    phase_times total;
    for (auto _ : state) {
        v = input;
        phase_times t;
        timer(v, passes, timed_groups, t);
        state.SetIterationTime(t.read + t.exact + t.fill + t.sort + t.passes);
        total += t;
    }
    const double per_pass =
        1e9 / (static_cast<double>(state.iterations()) * timed_groups * passes);
    state.counters["floor"] = total.floor * per_pass;
    state.counters["blocks"] = total.blocks * per_pass;
    state.counters["read"] = total.read * per_pass;
    state.counters["exact"] = total.exact * per_pass;
    state.counters["exact_forced"] = total.forced_exact * per_pass;
    state.counters["fill"] = total.fill * per_pass;
    state.counters["sort"] = total.sort * per_pass;
    state.counters["passes"] = total.passes * per_pass;
    state.counters["exact_groups"] =
        static_cast<double>(total.exact_groups) / static_cast<double>(state.iterations());
    // Of how many, for the report's table.
    state.counters["groups"] = timed_groups;
}

struct group_size {
    int passes;
    std::int64_t length;
};

// Every kernel the CPU runs, at the group sizes the sort gives it, from the
// shortest suffix the sort gives that size and halfway, on a log scale, to
// the next size's; the whole groups (group/) and their phases (phases/).
void register_groups()
{
    std::vector<group_size> sizes;
    for (std::size_t t = 0; t < group_tier_count; ++t) {
        const group_tier& tier = group_tiers[t];
        sizes.push_back({tier.passes, tier.from_length});
        if (t + 1 < group_tier_count)
            sizes.push_back(
                {tier.passes, std::llround(std::sqrt(
                                  static_cast<double>(tier.from_length) *
                                  static_cast<double>(group_tiers[t + 1].from_length)))});
    }
    for (const implementation<group_kernel>& kernel : group_kernels()) {
        if (!kernel.supported())
            continue;
        for (const input_pattern& p : benchmarked_patterns()) {
            const std::string name = std::string("group/") + kernel.name + "/" + p.name;
            benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
                name.c_str(), [run = kernel.run, &p](benchmark::State& state) {
                    run_groups(state, run, p);
                });
            for (const auto& size : sizes)
                b->Args({size.passes, size.length});
            b->ArgNames({"k", "length"})->UseManualTime()->Unit(benchmark::kMicrosecond);
        }
    }
    for (const implementation<phase_timer>& timer : table_of(phase_timers)) {
        if (!timer.supported())
            continue;
        for (const input_pattern& p : benchmarked_patterns()) {
            const std::string name = std::string("phases/") + timer.name + "/" + p.name;
            benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
                name.c_str(), [run = timer.run, &p](benchmark::State& state) {
                    run_phases(state, run, p);
                });
            for (const auto& size : sizes)
                b->Args({size.passes, size.length});
            b->ArgNames({"k", "length"})->UseManualTime()->Unit(benchmark::kMicrosecond);
        }
    }
}
#else
void register_groups() {}
#endif

struct contender {
    const char* name;
    sort_function sort;
};

const contender fast{"fast", selsort::selection_sort};
const contender single_pass{"single_pass", single_pass_selection_sort};
const contender textbook{"textbook", textbook_selection_sort};

// Registers `who` on `p` as FAMILY/PATTERN (or FAMILY alone, for the chart's
// random input) at each size.
benchmark::internal::Benchmark* add(const contender& who, const char* family,
                                    const input_pattern& p, const std::vector<int>& sizes,
                                    bool name_pattern = true)
{
    std::string name = std::string(who.name) + family;
    if (name_pattern)
        name += std::string("/") + p.name;
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
        name.c_str(),
        [sort = who.sort, &p](benchmark::State& state) { run(state, sort, p); });
    for (const int n : sizes)
        b->Arg(n);
    b->ArgName("n");
    return b;
}

void register_all()
{
    for (const contender& who : {fast, single_pass, textbook})
        for (const input_pattern& p : benchmarked_patterns()) {
            auto* b = add(who, "", p, {16, 1000, 10000, 50000, 100000});
            // Only selsort's sort is fast enough for millions of elements.
            if (who.sort == fast.sort && p.large)
                b->Arg(200000)->Arg(1000000);
            b->Complexity(benchmark::oNSquared)->Unit(benchmark::kMicrosecond);
        }
    // The inputs that cost the sort most beside random, at the sizes whose
    // ratios to random's time the targets name: fast_worst/PATTERN.
    for (const input_pattern& p : benchmarked_patterns())
        if (std::find(std::begin(worst_patterns), std::end(worst_patterns),
                      std::string(p.name)) != std::end(worst_patterns))
            add(fast, "_worst", p, {100000, 1000000, 4000000})
                ->Unit(benchmark::kMillisecond);
    // Each side of the lengths from which the sort serves groups of passes,
    // and changes their size, where a group's fixed cost weighs most; they
    // move with the thresholds. The tiers of the smallest kernel in one
    // benchmark for each contender, the larger ones for selsort's alone.
    std::vector<int> switches;
    std::vector<int> larger_switches;
    for (const group_tier& tier : group_tiers) {
        const auto from = static_cast<int>(tier.from_length);
        for (const int n : {from - 1, from, from + tier.passes})
            (tier.passes <= smallest_capacity ? switches : larger_switches).push_back(n);
    }
    for (const contender& who : {fast, single_pass})
        for (const input_pattern& p : benchmarked_patterns())
            add(who, "_switch", p, switches)->Unit(benchmark::kMicrosecond);
    for (const input_pattern& p : benchmarked_patterns())
        if (p.large)
            add(fast, "_switch_huge", p, larger_switches)->Unit(benchmark::kMicrosecond);
    // Small sizes, where the set-up of a vector scan could cost more than it
    // saves.
    for (const contender& who : {fast, single_pass, textbook})
        for (const input_pattern& p : benchmarked_patterns())
            add(who, "_small", p, {0, 1, 2, 4, 8, 16, 24, 32, 48, 64, 96, 128});
    // For the chart: random input at sizes spread over the whole range, up to
    // millions for selsort's sort; the others would take minutes past 100,000.
    const input_pattern& random = *input_pattern_named("random");
    const std::initializer_list<int> curve = {100,   300,   1000,  2000,  5000,
                                              10000, 20000, 50000, 100000};
    add(fast, "_curve", random, curve, false)
        ->Arg(200000)
        ->Arg(500000)
        ->Arg(1000000)
        ->Arg(2000000)
        ->Arg(4000000)
        ->Unit(benchmark::kMicrosecond);
    for (const contender& who : {single_pass, textbook})
        add(who, "_curve", random, curve, false)->Unit(benchmark::kMicrosecond);
    register_groups();
}

}  // namespace

int main(int argc, char** argv)
{
    // bench/report.sh states the largest group from the code, so that its
    // text cannot go stale.
    if (argc == 2 && std::string(argv[1]) == "--max_group_passes") {
        std::cout << max_group_passes << '\n';
        return 0;
    }
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
