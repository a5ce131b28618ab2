// SPDX-License-Identifier: MIT
// The pass-group kernel at the tiny capacity, once per instruction set.
#include "pass_group/tiny_kernels.h"

#if SELSORT_HAVE_PASS_GROUPS

#include "simd/dispatch.h"
#include "simd/target_list.h"

#define SELSORT_PER_TARGET "pass_group/kernel-inl.h"
#include "simd/for_each_target.h"

namespace selsort::internal {

namespace {

constexpr implementation<group_kernel> tiny_kernels_listed[] = {
    SELSORT_IMPLEMENTATIONS(find_group_minima_with<tiny_group_passes>)};
constexpr auto tiny_kernel_table = leave_out_missing(tiny_kernels_listed);

}  // namespace

implementation_table<implementation<group_kernel>> tiny_group_kernels()
{
    return table_of(tiny_kernel_table);
}

}  // namespace selsort::internal

#endif  // SELSORT_HAVE_PASS_GROUPS
