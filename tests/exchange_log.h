#ifndef SELSORT_TESTS_EXCHANGE_LOG_H
#define SELSORT_TESTS_EXCHANGE_LOG_H

// The exchanges a selection sort makes, as (pass position, minimum position)
// pairs, from the textbook loop and from the program's sort, so that the two
// can be compared exchange for exchange.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "min_scan.h"
#include "pass_group.h"
#include "selection_sort.h"

using exchange_log = std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>>;

// The reference: every pass scans its whole suffix, strictly-less keeps the
// first of equal minima, and an exchange happens only when it moves anything.
inline exchange_log textbook_exchanges(std::vector<std::int32_t> v)
{
    exchange_log log;
    const auto n = static_cast<std::ptrdiff_t>(v.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        std::ptrdiff_t m = i;
        for (std::ptrdiff_t j = i + 1; j < n; ++j)
            if (v[static_cast<std::size_t>(j)] < v[static_cast<std::size_t>(m)])
                m = j;
        if (m != i) {
            log.emplace_back(i, m);
            std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(m)]);
        }
    }
    return log;
}

// What selection_sort does to `v`, exchange by exchange; `v` ends sorted.
inline exchange_log selection_sort_exchanges(std::vector<std::int32_t>& v)
{
    exchange_log log;
    std::int32_t* const first = v.data();
    selection_sort_by(first, static_cast<std::int32_t>(v.size()),
                      [&log, first](std::int32_t* a, std::int32_t* b) {
                          log.emplace_back(a - first, b - first);
                          std::swap(*a, *b);
                      });
    return log;
}

#if SELSORT_HAVE_PASS_GROUPS

using group_kernel = void (*)(const std::int32_t*, const std::int32_t*, int,
                              std::int64_t&, std::ptrdiff_t*);

// A sort that serves every suffix long enough with groups of `passes`
// passes from `kernel`, whatever the sort's own choice would be, so that a
// kernel is tried on short arrays and with any group size.
inline exchange_log grouped_exchanges(std::vector<std::int32_t> v, int passes,
                                      group_kernel kernel)
{
    exchange_log log;
    std::int32_t* const first = v.data();
    std::int32_t* const last = first + v.size();
    std::int32_t* position = first;
    std::int64_t bound_guess = no_bound_guess;
    while (last - position >= min_grouped_length(passes)) {
        std::ptrdiff_t minima[max_group_passes];
        kernel(position, last, passes, bound_guess, minima);
        for (int t = 0; t < passes; ++t, ++position) {
            if (minima[t] != t) {
                log.emplace_back(position - first, position - t + minima[t] - first);
                std::swap(*position, position[minima[t] - t]);
            }
        }
    }
    for (; last - position > 1; ++position) {
        std::int32_t* const smallest = find_first_minimum(position, last);
        if (smallest != position) {
            log.emplace_back(position - first, smallest - first);
            std::swap(*position, *smallest);
        }
    }
    return log;
}

// The kernels this CPU can run, with their names.
inline std::vector<std::pair<const char*, group_kernel>> group_kernels_this_cpu_runs()
{
    std::vector<std::pair<const char*, group_kernel>> kernels = {
        {"portable", find_group_minima_portable}};
#if SELSORT_HAVE_AVX2_PASS_GROUPS
    if (__builtin_cpu_supports("avx2"))
        kernels.emplace_back("avx2", find_group_minima_avx2);
#endif
    return kernels;
}

#endif

#endif
