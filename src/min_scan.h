// SPDX-License-Identifier: MIT
// The scan that finds one pass's minimum: a scalar loop for short suffixes,
// block scans for long ones.
#ifndef SELSORT_MIN_SCAN_H
#define SELSORT_MIN_SCAN_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "simd/dispatch.h"

// Each of these returns the position of the first smallest value in
// [first, last), which must not be empty. They differ only in speed.
using min_scan = std::int32_t* (*)(std::int32_t* first, std::int32_t* last);

// Below this many elements the set-up of a block scan costs more than it
// saves, and scalar code wins.
constexpr std::ptrdiff_t short_scan_length = 32;

// The scalar scan, kept inline so that the short passes at the end of every
// sort pay no call. A branch-free minimum and then a search that stops at
// its first occurrence beat the textbook loop that tracks value and position
// together, most of all on ordered input, where the search stops at once.
inline std::int32_t* find_first_minimum_short(std::int32_t* first,
                                              const std::int32_t* last)
{
    std::int32_t smallest = *first;
    for (std::int32_t* p = first + 1; p != last; ++p)
        smallest = std::min(smallest, *p);
    std::int32_t* at = first;
    while (*at != smallest)
        ++at;
    return at;
}

// Every block scan built, fastest first.
implementation_table<implementation<min_scan>> min_scans();

// Calls the fastest scan; chooses it on first use.
std::int32_t* find_first_minimum_long(std::int32_t* first, std::int32_t* last);

// The scan a selection sort wants at every pass: the scalar loop on short
// ranges, the fastest block scan for the CPU on the rest.
inline std::int32_t* find_first_minimum(std::int32_t* first, std::int32_t* last)
{
    if (last - first < short_scan_length)
        return find_first_minimum_short(first, last);
    return find_first_minimum_long(first, last);
}

#endif
