// SPDX-License-Identifier: MIT
// The pass-group kernel at the tiny capacity, once per instruction set.
#include "pass_group_tiny.h"

#include "pass_group_isa.h"

#if SELSORT_HAVE_PASS_GROUPS

namespace portable::tiny {
// Compiles the kernel text inside each instruction set's namespace and lists a wrapper for each
// build beside its CPU check. The constant must precede the include, which sizes its arrays from
// it: 16 passes give room for 48 candidates and 128 superblocks, so 8192 far elements (128 blocks)
// already make superblocks of two blocks.
constexpr int kernel_max_passes = tiny_group_passes;
#include "pass_group_kernel.h"
}  // namespace portable::tiny

namespace {

void find_group_minima_tiny_portable(const std::int32_t* first, const std::int32_t* last,
                                     int passes, group_guess& guess,
                                     std::ptrdiff_t* minima)
{
    portable::tiny::find_group_minima_with(first, last, passes, guess, minima);
}

}  // namespace

#if SELSORT_HAVE_AVX2

SELSORT_BEGIN_AVX2

namespace avx2::tiny {
// Nested in avx2, so the kernel's vec and lane_bits resolve to the 32-byte ones.
constexpr int kernel_max_passes = tiny_group_passes;
#include "pass_group_kernel.h"  // NOLINT(readability-duplicate-include)
}  // namespace avx2::tiny

namespace {

void find_group_minima_tiny_avx2(const std::int32_t* first, const std::int32_t* last,
                                 int passes, group_guess& guess, std::ptrdiff_t* minima)
{
    avx2::tiny::find_group_minima_with(first, last, passes, guess, minima);
}

}  // namespace

SELSORT_END_AVX2

#endif  // SELSORT_HAVE_AVX2

namespace {

// The portable row stands outside the condition, so the table has an entry on every target.
constexpr implementation<group_kernel> tiny_kernel_table[] = {
#if SELSORT_HAVE_AVX2
    {"avx2", find_group_minima_tiny_avx2, cpu_has_avx2},
#endif
    {"portable", find_group_minima_tiny_portable, cpu_has_baseline},
};

}  // namespace

implementation_table<implementation<group_kernel>> tiny_group_kernels()
{
    return table_of(tiny_kernel_table);
}

#endif  // SELSORT_HAVE_PASS_GROUPS
