// SPDX-License-Identifier: MIT
// A search for the input that costs the sort most at a fixed n: points of
// the family of input_family.h, climbed from random restarts one parameter
// at a time towards the longest sort, each timed against random values of
// the same n timed beside it.
//
// Usage:
//   selsort_worst_input_search search N SECONDS [SEED]
//       climbs for SECONDS and prints each new worst point, its ratio to
//       random's time and then the worst found
//   selsort_worst_input_search ratio N POINT
//       the ratio of the sort's time on POINT to random's; POINT is
//       name=value pairs as search prints them, or the name of one of
//       input_family.h's found_inputs
//   selsort_worst_input_search write N POINT
//       writes N values of POINT, input.txt's form (the count, then a value
//       a line), to stdout
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "input_family.h"
#include "next_minima.h"
#include "pass_group/counters.h"

using namespace selsort::internal;

namespace {

using clock_type = std::chrono::steady_clock;

// The median of `runs` sorts of copies of v, in seconds.
double sort_seconds(const std::vector<std::int32_t>& v, int runs)
{
    std::vector<double> times;
    std::vector<std::int32_t> work;
    for (int r = 0; r < runs; ++r) {
        work = v;
        const auto start = clock_type::now();
        selsort::selection_sort(work.data(), static_cast<std::int32_t>(work.size()));
        times.push_back(std::chrono::duration<double>(clock_type::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[static_cast<std::size_t>(runs / 2)];
}

// The sort's time on p over random's, the two timed in turns, medians of
// `runs` each.
double time_ratio(const family_point& p, std::size_t n,
                  const std::vector<std::int32_t>& random, int runs)
{
    const std::vector<std::int32_t> v = family_input(p, n);
    std::vector<double> ratios;
    for (int r = 0; r < runs; ++r)
        ratios.push_back(sort_seconds(v, 1) / sort_seconds(random, 1));
    std::nth_element(ratios.begin(), ratios.begin() + runs / 2, ratios.end());
    return ratios[static_cast<std::size_t>(runs / 2)];
}

std::vector<std::int32_t> random_values(std::size_t n)
{
    std::mt19937 rng(12345);
    std::vector<std::int32_t> v(n);
    for (std::int32_t& x : v)
        x = static_cast<std::int32_t>(rng());
    return v;
}

family_point random_point(std::mt19937& rng)
{
    family_point p;
    for (int i = 0; i < family_parameters; ++i)
        p[i] = std::uniform_int_distribution<int>(family_ranges()[i].low,
                                                  family_ranges()[i].high)(rng);
    return p;
}

// A neighbour of p in parameter i: a step of about a tenth of its range
// either way, or anywhere in it.
family_point neighbour(family_point p, int i, std::mt19937& rng)
{
    const parameter_range& r = family_ranges()[i];
    const int width = r.high - r.low;
    if (rng() % 3 == 0 || width < 10) {
        p[i] = std::uniform_int_distribution<int>(r.low, r.high)(rng);
    } else {
        const int step = std::max(1, width / 10);
        p[i] = std::clamp(p[i] + (rng() % 2 == 0 ? step : -step), r.low, r.high);
    }
    return p;
}

int search(std::size_t n, double seconds, unsigned seed)
{
    std::mt19937 rng(seed);
    const std::vector<std::int32_t> random = random_values(n);
    const auto end = clock_type::now() + std::chrono::duration<double>(seconds);
    family_point worst{};
    double worst_ratio = 0;
    int points = 0;
    // Three timings a point while climbing; a new worst is timed again
    // with more, so that one lucky run does not lead the climb.
    constexpr int climb_runs = 3;
    constexpr int confirm_runs = 7;
    while (clock_type::now() < end) {
        family_point here = random_point(rng);
        double here_ratio = time_ratio(here, n, random, climb_runs);
        ++points;
        // Climbs until a round over every parameter finds nothing slower.
        for (bool better = true; better && clock_type::now() < end;) {
            better = false;
            for (int i = 0; i < family_parameters && clock_type::now() < end; ++i) {
                const family_point next = neighbour(here, i, rng);
                const double next_ratio = time_ratio(next, n, random, climb_runs);
                ++points;
                // More than the noise of one core's timings.
                if (next_ratio > here_ratio * 1.02) {
                    here = next;
                    here_ratio = next_ratio;
                    better = true;
                }
            }
        }
        if (here_ratio > worst_ratio) {
            const double confirmed = time_ratio(here, n, random, confirm_runs);
            if (confirmed > worst_ratio) {
                worst = here;
                worst_ratio = confirmed;
                std::printf("n=%zu ratio=%.3f point=%s\n", n, worst_ratio,
                            family_point_text(worst).c_str());
                std::fflush(stdout);
            }
        }
    }
    std::printf("worst n=%zu ratio=%.3f points=%d point=%s\n", n, worst_ratio, points,
                family_point_text(worst).c_str());
    return 0;
}

#if SELSORT_GROUP_COUNTERS
void print_group_counters(const char* name, const group_counters& c)
{
    const double passes = static_cast<double>(std::max<std::int64_t>(c.passes, 1));
    std::printf(
        "%s: groups=%lld held=%lld too_few=%lld over_budget=%lld cuts=%lld "
        "exact_window=%lld exact_second=%lld cand_pass=%.2f read_pass=%.1f "
        "exact_read_pass=%.1f\n",
        name, static_cast<long long>(c.groups), static_cast<long long>(c.guess_held),
        static_cast<long long>(c.too_few_below),
        static_cast<long long>(c.budget_exceeded), static_cast<long long>(c.cuts),
        static_cast<long long>(c.exact_collected), static_cast<long long>(c.exact_second),
        c.candidates / passes, c.elements_read / passes, c.exact_elements / passes);
}
#endif

int usage()
{
    std::fprintf(stderr, "usage: selsort_worst_input_search search N SECONDS [SEED]\n"
                         "       selsort_worst_input_search ratio N POINT\n"
                         "       selsort_worst_input_search write N POINT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return usage();
    const std::string what = argv[1];
    const long long n = std::atoll(argv[2]);
    if (n < 1 || n > 100000000)
        return usage();
    const auto size = static_cast<std::size_t>(n);
    if (what == "search")
        return search(size, std::atof(argv[3]),
                      argc > 4 ? static_cast<unsigned>(std::atoll(argv[4])) : 1U);
    family_point p;
    if (!family_point_named(argv[3], p)) {
        std::fprintf(stderr, "selsort_worst_input_search: bad point %s\n", argv[3]);
        return 2;
    }
    if (what == "ratio") {
        std::printf("%.3f\n", time_ratio(p, size, random_values(size), 7));
#if SELSORT_GROUP_COUNTERS
        // What the reads did in one more sort of each.
        for (const auto& [name, v] : {std::pair{"point", family_input(p, size)},
                                      std::pair{"random", random_values(size)}}) {
            selsort_group_counters = group_counters{};
            sort_seconds(v, 1);
            print_group_counters(name, selsort_group_counters);
        }
#endif
        return 0;
    }
    if (what == "write") {
        std::printf("%zu\n", size);
        for (const std::int32_t v : family_input(p, size))
            std::printf("%d\n", v);
        return 0;
    }
    return usage();
}
