// SPDX-License-Identifier: MIT
// Formatting signed 32-bit integers as std::to_chars does, each followed by
// one space, many at a time: the word-at-a-time helpers, and the table of
// formatters.
#ifndef SELSORT_FORMAT_INT32_H
#define SELSORT_FORMAT_INT32_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "element_types.h"
#include "simd/dispatch.h"
#include "simd/target_list.h"

namespace selsort::internal {

// "-2147483648 ": the most one value and its space take.
constexpr std::size_t format_widest = 12;
// Formatters store whole words or vectors, so they may write this many
// characters of no meaning past the end they return.
constexpr std::size_t format_slack = 64;

// Writes the `count` values at `first`, each in std::to_chars's form and
// followed by one space, from `out` on, and returns the end of what it
// wrote. `out` must have room for count * format_widest + format_slack
// characters.
using format_run = char* (*)(const value32* first, std::size_t count, char* out);

// 10^k - 1 for k from 1 to 9: a magnitude above one has a digit more.
constexpr value32 below_powers_of_ten[] = {9,      99,      999,      9999,     99999,
                                           999999, 9999999, 99999999, 999999999};

// The number of decimal digits of `magnitude`, as a sum of comparisons rather
// than a loop, so that no branch depends on the value.
inline int decimal_length(std::uint32_t magnitude)
{
    return 1 + (magnitude >= 10U) + (magnitude >= 100U) + (magnitude >= 1000U) +
           (magnitude >= 10000U) + (magnitude >= 100000U) + (magnitude >= 1000000U) +
           (magnitude >= 10000000U) + (magnitude >= 100000000U) +
           (magnitude >= 1000000000U);
}

// The characters of every number below 100, two each, the first in the
// lower byte.
struct digit_pair_table {
    std::uint16_t pair[100];
    constexpr digit_pair_table() : pair()
    {
        for (int i = 0; i < 100; ++i)
            pair[i] = static_cast<std::uint16_t>(('0' + i / 10) | ('0' + i % 10) << 8);
    }
};
inline constexpr digit_pair_table digit_pairs{};

// The eight decimal digits of `below_1e8`, leading zeros included, as
// characters, the first in the lowest byte: four pairs, each looked up on
// its own, so that their divisions, which compilers make multiplications,
// run side by side rather than one after another.
inline std::uint64_t eight_digits_text(std::uint32_t below_1e8)
{
    const std::uint32_t high = below_1e8 / 10000;
    const std::uint32_t low = below_1e8 % 10000;
    return std::uint64_t{digit_pairs.pair[high / 100]} |
           std::uint64_t{digit_pairs.pair[high % 100]} << 16 |
           std::uint64_t{digit_pairs.pair[low / 100]} << 32 |
           std::uint64_t{digit_pairs.pair[low % 100]} << 48;
}

// Stores `word`'s bytes at `at`, the lowest first. Not memcpy: a fortified
// build (_FORTIFY_SOURCE=3) makes that a call to the checked __memcpy_chk, as
// the room left after `at` is known only at run time.
template <int bytes> void store_bytes(char* at, std::uint64_t word)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<char>(word >> (8 * i));
}

// Writes `value` and its space at `out` and returns the end; writes up to
// ten characters of no meaning past it. Every value takes the same steps,
// so that random lengths and signs cost no mispredicted branch: a '-' that
// the next character overwrites unless the value is negative, the two
// leading digits and then the last eight, each shifted past its leading
// zeros and placed so that they join.
inline char* format_one(value32 value, char* out)
{
    const bool negative = value < 0;
    // Unsigned negation is exact for every value, -2147483648 included.
    const std::uint32_t magnitude = negative ? 0U - static_cast<std::uint32_t>(value)
                                             : static_cast<std::uint32_t>(value);
    const std::uint32_t leading = magnitude / 100000000;  // at most 21
    const int length = decimal_length(magnitude);
    const int zeros = 10 - length;
    const int leading_zeros = std::min(zeros, 2);
    *out = '-';
    out += static_cast<int>(negative);
    const std::uint64_t leading_text =
        std::uint64_t{digit_pairs.pair[leading]} >> (8 * leading_zeros);
    store_bytes<2>(out, leading_text);
    store_bytes<8>(out + (2 - leading_zeros), eight_digits_text(magnitude % 100000000) >>
                                                  (8 * (zeros - leading_zeros)));
    out[length] = ' ';
    return out + length + 1;
}

// The formatters, each in its target's namespace (simd/target_list.h), and
// found there for the table by own_format_run: each requires a CPU with the
// features its row names. The 16-byte target's formats one value at a
// time, in scalar code on 64-bit words.
namespace vec128 {
char* format_run(const value32* first, std::size_t count, char* out);
SELSORT_OWN_IMPLEMENTATION(format_run)
}  // namespace vec128

#if SELSORT_HAVE_AVX2
namespace avx2 {
char* format_run(const value32* first, std::size_t count, char* out);
SELSORT_OWN_IMPLEMENTATION(format_run)
}  // namespace avx2
#endif

#if SELSORT_HAVE_AVX512
namespace avx512 {
char* format_run(const value32* first, std::size_t count, char* out);
SELSORT_OWN_IMPLEMENTATION(format_run)
}  // namespace avx512
#endif

// A target without a formatter of its own.
template <class Tag> constexpr std::nullptr_t own_format_run(Tag /*target*/)
{
    return nullptr;
}

// Every formatter built, fastest first.
implementation_table<implementation<format_run>> format_runs();

// The fastest formatter for the CPU, chosen on first use.
format_run fastest_format_run();

}  // namespace selsort::internal

#endif
