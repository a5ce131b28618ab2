// SPDX-License-Identifier: MIT
// What the code of every instruction set shares: whether the compiler has
// GCC-style vector extensions, the offsets within the block that a block
// minimum reduces (block_length, pass_group/tuning.h), the two ends of the int32 range,
// and how a part written once for every instruction set opens the one it is being built
// for.
#ifndef SELSORT_SIMD_TARGET_COMMON_H
#define SELSORT_SIMD_TARGET_COMMON_H

#include <cstddef>
#include <cstdint>
#include <limits>

#include "element_types.h"
#include "pass_group/tuning.h"

namespace selsort::internal {

// GCC and Clang have them; elsewhere only plain C++ is built.
#if defined(__GNUC__)
#define SELSORT_HAVE_VECTORS 1
#endif

// 0, 1, 2 and on, a block's length: each element's offset in its block,
// to load a vector's worth at a time.
struct block_offsets {
    position32 of[block_length];
    constexpr block_offsets() : of()
    {
        for (std::ptrdiff_t i = 0; i < block_length; ++i)
            of[i] = static_cast<position32>(i);
    }
};
alignas(64) inline constexpr block_offsets offsets_in_block{};

constexpr value32 largest_value = std::numeric_limits<value32>::max();
constexpr value32 smallest_value = std::numeric_limits<value32>::min();

// Conditions as arithmetic, for the loops whose condition is a coin toss:
// whether an element of a list is kept, or lies in a window, or whether a
// block holds a hit, where the values stand in no order the predictor can
// learn (random values, clusters). A branch there mispredicts about half
// the time, so those loops compute both outcomes and keep one; the loops
// that rely on this say "without a branch" and cite this note. Compilers
// make a branch of a condition that is used for more than one thing, so
// such a condition is written with these rather than as `?:` or `if`.
// 1 when a <= b, else 0:
inline std::int32_t at_most(std::int32_t a, std::int32_t b)
{
    return 1 - static_cast<std::int32_t>(
                   static_cast<std::uint64_t>(std::int64_t{b} - a) >> 63);
}

// 1 when a < b, else 0:
inline std::int32_t less_than(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(std::int64_t{a} - b) >>
                                     63);
}

// `yes` when `one` is 1, `no` when it is 0:
inline std::int32_t select(std::int32_t one, std::int32_t yes, std::int32_t no)
{
    return (yes & -one) | (no & (one - 1));
}

// A part is a header written once for every instruction set (a target).
// It is built with SELSORT_TARGET defined as the target's name, which is
// also the namespace, within selsort::internal, that the target's own
// header (simd/vec128.h, simd/avx2.h) fills with its vector type and
// primitives; simd/for_each_target.h builds a part for every target in
// turn. After its own includes, a part opens that namespace, and the region
// of code compiled for the target, with SELSORT_TARGET_BEGIN, and closes
// both with SELSORT_TARGET_END; a target's header names the region's ends
// SELSORT_REGION_BEGIN_<target> and SELSORT_REGION_END_<target>.
//
// A part is guarded per target: it is entered when its guard is as defined
// as SELSORT_TARGET_TOGGLE, which for_each_target.h flips between targets,
// and flips its guard on entry, so that it is entered once for each target:
//
//   #if defined(GUARD) == defined(SELSORT_TARGET_TOGGLE)
//   #ifdef GUARD
//   #undef GUARD
//   #else
//   #define GUARD
//   #endif
//   ... includes, SELSORT_TARGET_BEGIN, the code, SELSORT_TARGET_END
//   #endif
#define SELSORT_CONCAT_TOKENS(a, b) a##b
#define SELSORT_CONCAT(a, b) SELSORT_CONCAT_TOKENS(a, b)
#define SELSORT_TARGET_BEGIN                                                             \
    SELSORT_CONCAT(SELSORT_REGION_BEGIN_, SELSORT_TARGET)                                \
    namespace selsort::internal::SELSORT_TARGET {
#define SELSORT_TARGET_END                                                               \
    }                                                                                    \
    SELSORT_CONCAT(SELSORT_REGION_END_, SELSORT_TARGET)

}  // namespace selsort::internal

#endif
