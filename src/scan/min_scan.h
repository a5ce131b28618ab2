// SPDX-License-Identifier: MIT
// The scan that finds one pass's minimum: a scalar loop for short suffixes,
// block scans for long ones.
#ifndef SELSORT_MIN_SCAN_H
#define SELSORT_MIN_SCAN_H

#include <cstddef>

#include "element_types.h"
#include "scan/short_scan.h"
#include "simd/dispatch.h"

namespace selsort::internal {

// Each of these returns the position of the first smallest value in
// [first, last), which must not be empty. They differ only in speed.
using min_scan = value32* (*)(value32* first, value32* last);

// Every block scan built, fastest first.
implementation_table<implementation<min_scan>> min_scans();

// Calls the fastest scan; chooses it on first use.
value32* find_first_minimum_long(value32* first, value32* last);

// The scan a selection sort wants at every pass: the scalar loop on short
// ranges, the fastest block scan for the CPU on the rest.
inline value32* find_first_minimum(value32* first, value32* last)
{
    if (last - first < short_scan_length)
        return find_first_minimum_short(first, last);
    return find_first_minimum_long(first, last);
}

}  // namespace selsort::internal

#endif
