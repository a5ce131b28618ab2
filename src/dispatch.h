// SPDX-License-Identifier: MIT
// A table of the implementations of one kernel, fastest first, which both
// the run-time dispatch and the tests walk.
#ifndef SELSORT_DISPATCH_H
#define SELSORT_DISPATCH_H

#include <algorithm>
#include <vector>

template <class Function> struct implementation {
    const char* name;
    Function run;
    bool (*supported)();  // whether the running CPU can execute `run`
};

// The first entry the CPU supports; the last entry of every table is the
// baseline, which runs everywhere.
template <class Entry> const Entry& fastest_supported(const std::vector<Entry>& table)
{
    const auto found = std::find_if(table.begin(), table.end(),
                                    [](const Entry& entry) { return entry.supported(); });
    return found != table.end() ? *found : table.back();
}

#endif
