#ifndef SELSORT_PASS_GROUP_H
#define SELSORT_PASS_GROUP_H

#include <cstddef>
#include <cstdint>

// Groups of consecutive selection-sort passes, each group served by one read
// of the suffix instead of one read per pass. Built where the compiler has
// GCC-style vector extensions (GCC and Clang); elsewhere the sort runs its
// passes one by one.
#if defined(__GNUC__)
#define SELSORT_HAVE_PASS_GROUPS 1
#endif

// The most passes one read can serve.
constexpr int max_group_passes = 64;

// No guess for the next group: its read starts without a bound.
constexpr std::int64_t no_bound_guess = INT64_MAX;

#if SELSORT_HAVE_PASS_GROUPS

// Finds, for each of the next `passes` passes of a selection sort over
// [first, last), where that pass's minimum lies: minima[t] is the first
// position of the smallest value of [first + t, last) once the exchanges of
// passes 0 to t - 1 have been made. Reads the range and writes nothing; the
// caller makes the exchanges. `passes` is at most max_group_passes and the
// range must hold at least min_grouped_length(passes) elements.
// `bound_guess` carries a guess from one group to the next (start with
// no_bound_guess); a wrong guess costs time, never exactness.
void find_group_minima(const std::int32_t* first, const std::int32_t* last, int passes,
                       std::int64_t& bound_guess, std::ptrdiff_t* minima);

// The type of find_group_minima and of each kernel below.
using group_kernel = void (*)(const std::int32_t*, const std::int32_t*, int,
                              std::int64_t&, std::ptrdiff_t*);

// The portable kernel alone, and the AVX2 one where it is built; the above
// calls the fastest that the running CPU supports.
void find_group_minima_portable(const std::int32_t* first, const std::int32_t* last,
                                int passes, std::int64_t& bound_guess,
                                std::ptrdiff_t* minima);
#if defined(__x86_64__) && !defined(SELSORT_NO_AVX2)
#define SELSORT_HAVE_AVX2_PASS_GROUPS 1
// Requires a CPU with AVX2.
void find_group_minima_avx2(const std::int32_t* first, const std::int32_t* last,
                            int passes, std::int64_t& bound_guess,
                            std::ptrdiff_t* minima);
#endif

#endif

// The shortest range a group of `passes` passes may be asked about: the
// passes' own elements, room to align the rest, and as many again.
constexpr std::ptrdiff_t min_grouped_length(int passes)
{
    return 2 * static_cast<std::ptrdiff_t>(passes) + 16;
}

#endif
