// SPDX-License-Identifier: MIT
// The inputs that take the sort's deepest chain of calls, and its stack on
// each, painted.

#include "stack_cases.h"

#include "input_patterns.h"
#include "next_minima.h"
#include "painted_stack.h"

#include <algorithm>
#include <cstddef>

using namespace selsort::internal;

namespace {

using values = std::vector<std::int32_t>;

// The shape is fixed by template arguments, so that each instantiation is a plain function of the
// type that stack_case::make holds.
template <std::size_t size, std::size_t period, unsigned spread>
values clusters(std::size_t n, std::mt19937& rng)
{
    return cluster_jumps(n, size, period, rng, spread);
}

values random_values(std::size_t n, std::mt19937& rng)
{
    values v(n);
    for (std::int32_t& x : v)
        x = static_cast<std::int32_t>(rng());
    return v;
}

// What the two functions below get through painted_stack_use's void pointer. The sort works in
// place on `v`, so a job serves one run.
struct sort_job {
    values v;
    group_kernel kernel;
};

void sort_with_kernel(void* p)
{
    sort_job& job = *static_cast<sort_job*>(p);
    selection_sort_with(
        job.v.data(), static_cast<std::int32_t>(job.v.size()),
        [](std::int32_t* a, std::int32_t* b) { std::iter_swap(a, b); }, passes_per_read,
        job.kernel);
}

// Leaves job.kernel unread, as the sort picks its own.
void sort_as_the_program_does(void* p)
{
    sort_job& job = *static_cast<sort_job*>(p);
    selsort::selection_sort(job.v.data(), static_cast<std::int32_t>(job.v.size()));
}

}  // namespace

// Built on the first call and kept until the program ends, so references to its cases stay valid.
// The shape names are string literals, which outlive the local table they are copied from.
const std::vector<stack_case>& stack_cases()
{
    static const std::vector<stack_case> all = [] {
        struct shape {
            const char* name;
            values (*make)(std::size_t, std::mt19937&);
        };
        const shape shapes[] = {
            {"random", random_values},
            {"clusters of 1,024, a jump before every 3rd", clusters<1024, 3, 10>},
            {"clusters of 2,048, a jump before every 2nd", clusters<2048, 2, 10>},
            {"clusters of 4,096, a jump before every 3rd", clusters<4096, 3, 10>},
            {"clusters of 4,096, a jump before every 4th", clusters<4096, 4, 10>},
            {"clusters of 4,096 equal values, a jump before every 3rd",
             clusters<4096, 3, 1>},
            {"clusters of 4,096 within 100, a jump before every 3rd",
             clusters<4096, 3, 100>},
        };
        std::vector<stack_case> cases;
        // Seven shapes at five lengths make 35 cases. The first length is one less than the tier's
        // from_length, the last before that tier starts.
        for (const shape& s : shapes)
            for (const std::size_t n :
                 {static_cast<std::size_t>(
                      tier_serving(smallest_capacity + 1).from_length) -
                      1,
                  std::size_t{30000}, std::size_t{300000}, std::size_t{600000},
                  std::size_t{1100000}})
                cases.push_back({s.name, n, s.make});
        return cases;
    }();
    return all;
}

// The fixed seed gives every kernel the same input for a case, so their results can be compared.
std::size_t sort_stack_use(const stack_case& c, group_kernel kernel)
{
    const values input = [&] {
        std::mt19937 rng(5);
        return c.make(c.n, rng);
    }();
    std::size_t deepest = 0;
    // Tries shifts of 0, 16, 32 and 48 bytes and keeps the largest use, since alignment padding
    // varies with where the frames start.
    for (std::size_t shift = 0; shift < 64; shift += 16) {
        // A fresh copy each time, as the run before left its own sorted.
        sort_job job{input, kernel};
        const std::size_t used = painted_stack_use(
            kernel != nullptr ? sort_with_kernel : sort_as_the_program_does, &job, shift);
        // One failed run voids the whole result, so a maximum over fewer shifts is not taken for
        // the full one.
        if (used == 0)
            return 0;
        deepest = std::max(deepest, used);
    }
    return deepest;
}
