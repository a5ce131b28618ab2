// SPDX-License-Identifier: MIT
// The entries of an implementation table that this CPU can run, for the
// tests that check every one.
#ifndef SELSORT_TESTS_RUNNABLE_H
#define SELSORT_TESTS_RUNNABLE_H

#include <vector>

#include "simd/dispatch.h"

using namespace selsort::internal;

template <class Entry> std::vector<Entry> runnable(implementation_table<Entry> table)
{
    std::vector<Entry> entries;
    for (const Entry& entry : table)
        if (entry.supported())
            entries.push_back(entry);
    return entries;
}

#endif
