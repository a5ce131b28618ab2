// SPDX-License-Identifier: MIT
// The pass-group kernels the sort can call, one for each instruction set
// built, and the fastest of them for the running CPU.
#ifndef SELSORT_PASS_GROUP_KERNEL_TABLE_H
#define SELSORT_PASS_GROUP_KERNEL_TABLE_H

#include <cstddef>

#include "element_types.h"
#include "pass_group/group.h"
#include "simd/dispatch.h"

namespace selsort::internal {

#if SELSORT_HAVE_PASS_GROUPS

// Every kernel built, fastest first.
implementation_table<implementation<group_kernel>> group_kernels();

// The fastest kernel the running CPU supports, chosen on first use.
void find_group_minima(const value32* first, const value32* last, int passes,
                       group_guess& guess, position32* minimum_at);

#endif  // SELSORT_HAVE_PASS_GROUPS

}  // namespace selsort::internal

#endif
