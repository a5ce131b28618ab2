// SPDX-License-Identifier: MIT
// The scalar scan for one pass's minimum over a short range, which the sort
// calls on short suffixes and every block scan falls back to.
#ifndef SELSORT_SHORT_SCAN_H
#define SELSORT_SHORT_SCAN_H

#include <algorithm>
#include <cstddef>

#include "element_types.h"
#include "pass_group/tuning.h"

namespace selsort::internal {

// The scalar scan, kept inline so that the short passes at the end of every
// sort pay no call. A branch-free minimum and then a search that stops at
// its first occurrence beat the textbook loop that tracks value and position
// together, most of all on ordered input, where the search stops at once.
inline value32* find_first_minimum_short(value32* first, const value32* last)
{
    value32 smallest = *first;
    for (value32* p = first + 1; p != last; ++p)
        smallest = std::min(smallest, *p);
    value32* at = first;
    while (*at != smallest)
        ++at;
    return at;
}

}  // namespace selsort::internal

#endif
