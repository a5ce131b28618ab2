// SPDX-License-Identifier: MIT
// The pass-group kernel built once per instruction set, and its dispatch.
#include "pass_group_isa.h"

#if SELSORT_HAVE_PASS_GROUPS

#include <atomic>

// The kernel itself is the same text for every instruction set.
namespace portable {
#include "pass_group_capacities.h"
}  // namespace portable

void find_group_minima_portable(const std::int32_t* first, const std::int32_t* last,
                                int passes, group_guess& guess, std::ptrdiff_t* minima)
{
    portable::find_group_minima_at_capacity(first, last, passes, guess, minima);
}

#if SELSORT_HAVE_AVX2

SELSORT_BEGIN_AVX2

namespace avx2 {
#include "pass_group_capacities.h"  // NOLINT(readability-duplicate-include)
}  // namespace avx2

void find_group_minima_avx2(const std::int32_t* first, const std::int32_t* last,
                            int passes, group_guess& guess, std::ptrdiff_t* minima)
{
    avx2::find_group_minima_at_capacity(first, last, passes, guess, minima);
}

SELSORT_END_AVX2

#endif  // SELSORT_HAVE_AVX2

namespace {

constexpr implementation<group_kernel> kernel_table[] = {
#if SELSORT_HAVE_AVX2
    {"avx2", find_group_minima_avx2, cpu_has_avx2},
#endif
    {"portable", find_group_minima_portable, cpu_has_baseline},
};

}  // namespace

implementation_table<implementation<group_kernel>> group_kernels()
{
    return table_of(kernel_table);
}

void find_group_minima(const std::int32_t* first, const std::int32_t* last, int passes,
                       group_guess& guess, std::ptrdiff_t* minima)
{
    static std::atomic<group_kernel> fastest{nullptr};
    const group_kernel kernel =
        kept_choice(fastest, group_kernels, &implementation<group_kernel>::run);
    kernel(first, last, passes, guess, minima);
}

#endif  // SELSORT_HAVE_PASS_GROUPS
