// SPDX-License-Identifier: MIT
// The inputs on which the sort goes deepest into its stack, and the stack a
// sort of one of them takes with each kernel, found by painting.
#ifndef SELSORT_TESTS_STACK_CASES_H
#define SELSORT_TESTS_STACK_CASES_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "pass_group/kernel_table.h"

using namespace selsort::internal;

// An input shape at one length. The deepest chain of calls is the largest
// groups' kernel, its exact path after a wrong guess, a cut of the list
// there and the count within the cut, down to its sort of the last few
// values: clusters of near-equal values with far jumps between some make
// the guesses fail, and from the first tier past smallest_capacity on
// (group_tiers, group.h) the larger kernels run.
struct stack_case {
    const char* shape;
    std::size_t n;
    std::vector<std::int32_t> (*make)(std::size_t n, std::mt19937& rng);
};

// Random values, which never take the exact path, and the cluster shapes
// that do, each just short of the largest groups and at lengths from where
// they take the deepest chain to where their superblocks are many.
const std::vector<stack_case>& stack_cases();

// The stack one sort of `c`'s input takes, in bytes below its caller's
// frame: through selection_sort_with with `kernel`, or through
// selection_sort itself, with the kernel it chooses, when `kernel` is null.
// 0 when the thread that it runs on cannot be made.
std::size_t sort_stack_use(const stack_case& c, group_kernel kernel);

#endif
