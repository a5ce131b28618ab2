// SPDX-License-Identifier: MIT
// A table of the implementations of one kernel, fastest first, which both
// the run-time dispatch and the tests walk.
#ifndef SELSORT_DISPATCH_H
#define SELSORT_DISPATCH_H

#include <vector>

template <class Function> struct implementation {
    const char* name;
    Function run;
    bool (*supported)();  // whether the running CPU can execute `run`
};

// The first implementation the CPU supports; the last entry of every table
// is the baseline, which runs everywhere.
template <class Function>
Function fastest_supported(const std::vector<implementation<Function>>& table)
{
    for (const auto& entry : table)
        if (entry.supported())
            return entry.run;
    return table.back().run;
}

#endif
