// SPDX-License-Identifier: MIT
// The pass-group kernel built at the sort's capacities once per instruction
// set, and its dispatch.
#include "pass_group/kernel_table.h"

#if SELSORT_HAVE_PASS_GROUPS

#include <atomic>

#include "element_types.h"
#include "simd/dispatch.h"
#include "simd/target_list.h"

#define SELSORT_PER_TARGET "pass_group/capacities-inl.h"
#include "simd/for_each_target.h"

namespace selsort::internal {

namespace {

constexpr implementation<group_kernel> kernels_listed[] = {
    SELSORT_IMPLEMENTATIONS(find_group_minima)};
constexpr auto kernel_table = leave_out_missing(kernels_listed);

}  // namespace

implementation_table<implementation<group_kernel>> group_kernels()
{
    return table_of(kernel_table);
}

void find_group_minima(const value32* first, const value32* last, int passes,
                       group_guess& guess, position32* minimum_at)
{
    static std::atomic<group_kernel> fastest{nullptr};
    const group_kernel kernel =
        kept_choice(fastest, group_kernels, &implementation<group_kernel>::run);
    kernel(first, last, passes, guess, minimum_at);
}

}  // namespace selsort::internal

#endif  // SELSORT_HAVE_PASS_GROUPS
