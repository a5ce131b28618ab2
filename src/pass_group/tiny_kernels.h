// SPDX-License-Identifier: MIT
// The pass-group kernels at a tiny capacity, which the sort never uses: at
// it a few thousand elements take every path of the kernel that the sort's
// own capacities take only past millions (superblocks of several blocks,
// full candidate lists, budgets exceeded). Built into a library of their
// own for the tests and fuzzers, which the program does not link.
#ifndef SELSORT_PASS_GROUP_TINY_KERNELS_H
#define SELSORT_PASS_GROUP_TINY_KERNELS_H

#include "pass_group/group.h"
#include "simd/dispatch.h"

namespace selsort::internal {

// The most passes a group of these kernels may have.
constexpr int tiny_group_passes = 16;

#if SELSORT_HAVE_PASS_GROUPS

// Every kernel built at the tiny capacity, fastest first.
implementation_table<implementation<group_kernel>> tiny_group_kernels();

#endif

}  // namespace selsort::internal

#endif
