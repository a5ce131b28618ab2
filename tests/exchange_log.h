// SPDX-License-Identifier: MIT
// The exchanges a selection sort makes, from the textbook loop and from the
// program's sort, and the kernels this CPU runs.
#ifndef SELSORT_TESTS_EXCHANGE_LOG_H
#define SELSORT_TESTS_EXCHANGE_LOG_H

// The exchanges a selection sort makes, as (pass position, minimum position)
// pairs, from the textbook loop and from the program's sort, so that the two
// can be compared exchange for exchange.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "next_minima.h"
#include "pass_group/kernel_table.h"
#include "pass_group/tiny_kernels.h"
#include "selsort/selection_sort.h"

using namespace selsort::internal;

using exchange_log = std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>>;

// The reference: every pass scans its whole suffix, strictly-less keeps the
// first of equal minima, and an exchange happens only when it moves anything;
// `less` orders the keys.
template <class Key, class Less>
exchange_log textbook_exchanges_by(std::vector<Key> v, Less less)
{
    exchange_log log;
    const auto n = static_cast<std::ptrdiff_t>(v.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        std::ptrdiff_t m = i;
        for (std::ptrdiff_t j = i + 1; j < n; ++j)
            if (less(v[static_cast<std::size_t>(j)], v[static_cast<std::size_t>(m)]))
                m = j;
        if (m != i) {
            log.emplace_back(i, m);
            std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(m)]);
        }
    }
    return log;
}

inline exchange_log textbook_exchanges(std::vector<std::int32_t> v)
{
    return textbook_exchanges_by(std::move(v), std::less<>());
}

// An exchange that logs itself, positions counted from `first`: for the
// sort's own loop, which the kernels are tried with.
inline auto logging_exchange(exchange_log& log, const std::int32_t* first)
{
    return [&log, first](std::int32_t* a, std::int32_t* b) {
        log.emplace_back(a - first, b - first);
        std::swap(*a, *b);
    };
}

// What the library's sort with a callback does to the `count` keys at
// `first`, exchange by exchange, as the callback is told of them. An
// exchange of which it is told before it is made, when the key at i is still
// the larger, is logged as (-1, -1), which no reference has. The keys are
// read as bytes: while uint32 or float keys are sorted their storage holds
// int32s, and a read of it as Key could be moved before the exchange's
// stores, which are to int32s (on ARM64, GCC 12 did).
template <class Key, class Less>
exchange_log reported_exchanges(Key* first, std::int32_t count, Less less)
{
    exchange_log log;
    const auto key_at = [first](std::int32_t i) {
        Key key;
        std::memcpy(&key, first + i, sizeof key);
        return key;
    };
    selsort::selection_sort(first, count,
                            [&log, &key_at, less](std::int32_t i, std::int32_t j) {
                                if (less(key_at(i), key_at(j)))
                                    log.emplace_back(i, j);
                                else
                                    log.emplace_back(-1, -1);
                            });
    return log;
}

// What selsort::selection_sort does to `v`, exchange by exchange; `v` ends
// sorted.
inline exchange_log selection_sort_exchanges(std::vector<std::int32_t>& v)
{
    return reported_exchanges(v.data(), static_cast<std::int32_t>(v.size()),
                              std::less<>());
}

#if SELSORT_HAVE_PASS_GROUPS

// The sort serving every suffix long enough with groups of `passes` passes
// from `kernel`, whatever its own choice would be, so that a kernel is
// tried on short arrays and with any group size.
// The same on the `count` elements at `first`, for inputs laid out against
// the kernel's blocks, which start at a 64-byte boundary.
inline exchange_log grouped_exchanges_in_place(std::int32_t* first, std::int32_t count,
                                               int passes, group_kernel kernel)
{
    exchange_log log;
    const auto passes_for = [passes](std::ptrdiff_t length) {
        return length >= min_grouped_length(passes) ? passes : 0;
    };
    selection_sort_with(first, count, logging_exchange(log, first), passes_for, kernel);
    return log;
}

inline exchange_log grouped_exchanges(std::vector<std::int32_t> v, int passes,
                                      group_kernel kernel)
{
    return grouped_exchanges_in_place(v.data(), static_cast<std::int32_t>(v.size()),
                                      passes, kernel);
}

// The kernels this CPU can run of `table` (the sort's own by default), with
// their names.
inline std::vector<std::pair<const char*, group_kernel>> group_kernels_this_cpu_runs(
    implementation_table<implementation<group_kernel>> table = group_kernels())
{
    std::vector<std::pair<const char*, group_kernel>> kernels;
    for (const auto& entry : table)
        if (entry.supported())
            kernels.emplace_back(entry.name, entry.run);
    return kernels;
}

#endif

#endif
