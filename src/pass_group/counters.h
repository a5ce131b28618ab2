// SPDX-License-Identifier: MIT
// What the groups' reads did, counted in builds with
// -DSELSORT_GROUP_COUNTERS=ON for the benchmarks, and compiled away in
// every other build, so that the program's loops are the same without them.
// One set for the process, not for a thread: only a benchmark that sorts
// on one thread reads them.
#ifndef SELSORT_PASS_GROUP_COUNTERS_H
#define SELSORT_PASS_GROUP_COUNTERS_H

#include <cstdint>

namespace selsort::internal {

struct group_counters {
    std::int64_t groups = 0;
    std::int64_t passes = 0;           // of those groups
    std::int64_t sampled = 0;          // groups with no guess, whose bound was sampled
    std::int64_t guess_held = 0;       // reads whose candidates were complete
    std::int64_t too_few_below = 0;    // a guess below which fewer than k lay
    std::int64_t budget_exceeded = 0;  // a bound that fell too slowly
    std::int64_t cuts = 0;             // of the list, in the read and the exact path
    std::int64_t elements_read = 0;    // far elements, by the one read
    std::int64_t blocks_hit = 0;       // blocks that had candidates
    std::int64_t candidates = 0;       // taken by the one read, cut or not
    std::int64_t exact_collected = 0;  // wrong guesses served by the sampled top
    std::int64_t exact_second = 0;     // ...and by a second collection
    std::int64_t exact_elements = 0;   // read after a wrong guess, every read counted
    std::int64_t kth_rounds = 0;       // of counting towards a k-th smallest
    std::int64_t kth_counted = 0;      // values those rounds counted
};

#if SELSORT_GROUP_COUNTERS
inline group_counters selsort_group_counters;
#define SELSORT_COUNT(field, amount)                                                     \
    (::selsort::internal::selsort_group_counters.field += (amount))
#else
#define SELSORT_COUNT(field, amount) static_cast<void>(0)
#endif

}  // namespace selsort::internal

#endif
