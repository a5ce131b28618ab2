// SPDX-License-Identifier: MIT
// Groups of consecutive selection-sort passes served by one read of the
// suffix: the group sizes, the guess carried between groups, the kernels.
#ifndef SELSORT_PASS_GROUP_H
#define SELSORT_PASS_GROUP_H

#include <cstddef>
#include <cstdint>

#include "dispatch.h"
#include "simd_target.h"

// Built where the compiler has GCC-style vector extensions (GCC and Clang);
// elsewhere the sort runs its passes one by one.
#if defined(__GNUC__)
#define SELSORT_HAVE_PASS_GROUPS 1
#endif

// The shortest range a group of `passes` passes may be asked about: the
// passes' own elements, room to align the rest, and as many again.
constexpr std::ptrdiff_t min_grouped_length(int passes)
{
    return 2 * static_cast<std::ptrdiff_t>(passes) + 16;
}

// Group sizes and the suffix lengths from which they are used, chosen by
// measurement (see the README). Below grouped_length the suffix sits in the
// L1 cache and a read per pass is cheap. A group of large_group_passes wins
// as soon as a suffix can hold one, while it sits in the L2 cache; past
// huge_group_length (1 MiB) a read costs enough to serve four times as many.
constexpr std::ptrdiff_t grouped_length = 1536;
constexpr int small_group_passes = 64;
constexpr int large_group_passes = 1024;
constexpr std::ptrdiff_t large_group_length = min_grouped_length(large_group_passes);
constexpr int huge_group_passes = 4096;
constexpr std::ptrdiff_t huge_group_length = 262144;

// The most passes one read can serve.
constexpr int max_group_passes = huge_group_passes;

// What one group leaves the next, so that its read can skip most of the
// suffix: a bound below which the next group's values probably lie, and how
// far the values moved from group to group. A wrong guess costs time, never
// exactness.
struct group_guess {
    static constexpr std::int64_t none = INT64_MAX;
    std::int64_t bound = none;        // none: the first read samples one
    std::int64_t last_placed = none;  // the previous group's largest value
    std::int64_t step = 0;            // how far that moved from the group before
};

#if SELSORT_HAVE_PASS_GROUPS

// Finds, for each of the next `passes` passes of a selection sort over
// [first, last), where that pass's minimum lies: minima[t] is the offset from
// `first` of the first smallest value of [first + t, last) once the exchanges
// of passes 0 to t - 1 have been made. Reads the range and writes nothing;
// the caller makes the exchanges. `passes` is at most max_group_passes and
// the range holds at least min_grouped_length(passes) elements.
using group_kernel = void (*)(const std::int32_t* first, const std::int32_t* last,
                              int passes, group_guess& guess, std::ptrdiff_t* minima);

void find_group_minima_portable(const std::int32_t* first, const std::int32_t* last,
                                int passes, group_guess& guess, std::ptrdiff_t* minima);
#if SELSORT_HAVE_AVX2
void find_group_minima_avx2(const std::int32_t* first, const std::int32_t* last,
                            int passes, group_guess& guess, std::ptrdiff_t* minima);
#endif

// A kernel with the largest group the sort gives it: every kernel takes any
// group up to max_group_passes, but the buffer of 16-byte vectors loses past
// large_group_passes (measured with SSE2; NEON, with the same buffer, is
// given the same).
struct group_kernel_entry : implementation<group_kernel> {
    int most_passes;
};

// Every kernel built, fastest first.
implementation_table<group_kernel_entry> group_kernels();

// The largest group that the kernel the CPU runs is given.
int largest_group_this_cpu();

// The fastest kernel the running CPU supports, chosen on first use.
void find_group_minima(const std::int32_t* first, const std::int32_t* last, int passes,
                       group_guess& guess, std::ptrdiff_t* minima);

#endif  // SELSORT_HAVE_PASS_GROUPS

#endif
