// SPDX-License-Identifier: MIT
// The time of each phase of groups of passes, which group_phases-inl.h
// takes for every target.
#ifndef SELSORT_BENCH_GROUP_PHASES_H
#define SELSORT_BENCH_GROUP_PHASES_H

// Seconds in all over the groups timed.
struct phase_times {
    double floor = 0;   // the plain block-minimum reduction of the far region
    double blocks = 0;  // the read with nothing to collect: block minima, superblocks
    double read = 0;    // the read with the guessed bound: the above and the collect
    double exact = 0;   // the exact path, in the groups whose guess was wrong
    double forced_exact = 0;  // the exact path, as if every guess had been
    double fill = 0;          // the slots filled and the placeable ones listed
    double sort = 0;          // the radix sort of those
    double passes = 0;        // the passes themselves
    int exact_groups = 0;

    phase_times& operator+=(const phase_times& o)
    {
        floor += o.floor;
        blocks += o.blocks;
        read += o.read;
        exact += o.exact;
        forced_exact += o.forced_exact;
        fill += o.fill;
        sort += o.sort;
        passes += o.passes;
        exact_groups += o.exact_groups;
        return *this;
    }
};

#endif
