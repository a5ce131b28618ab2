// SPDX-License-Identifier: MIT
// Inputs of clusters of near-equal values with far jumps between some, on
// which the guess one group of passes leaves the next fails now and then.
#ifndef SELSORT_TESTS_CLUSTER_INPUTS_H
#define SELSORT_TESTS_CLUSTER_INPUTS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

// A step between runs of `run` equal values that keeps n values in range.
inline std::int64_t run_gap(std::size_t n, std::size_t run)
{
    const auto runs = static_cast<std::int64_t>(n / run + 1);
    return std::max<std::int64_t>(1,
                                  std::min<std::int64_t>(1 << 20, 4000000000LL / runs));
}

// Clusters of `size` values within `spread` of each other, 1,000 apart but
// with a far jump before every `period`-th, shuffled.
inline std::vector<std::int32_t> cluster_jumps(std::size_t n, std::size_t size,
                                               std::size_t period, std::mt19937& rng,
                                               unsigned spread = 10)
{
    std::vector<std::int32_t> v(n);
    const std::int64_t far = run_gap(n, period * size);
    std::int64_t base = std::numeric_limits<std::int32_t>::min();
    for (std::size_t i = 0; i < n; ++i) {
        if (i % size == 0 && i != 0)
            base += i / size % period == 0 ? far : 1000;
        v[i] =
            static_cast<std::int32_t>(base + static_cast<std::int64_t>(rng() % spread));
    }
    std::shuffle(v.begin(), v.end(), rng);
    return v;
}

#endif
