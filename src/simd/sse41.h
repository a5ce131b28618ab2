// SPDX-License-Identifier: MIT
// The SSE4.1 target, sse41: the 16-byte target's vector type and primitives
// (simd/vec128.h), built for x86-64 CPUs with SSE4.1 and POPCNT, where it is
// built, how a region of code compiled for it is opened and closed, and the
// run-time check that must pass before any of it is called (its row of
// simd/target_list.h). SSE2 has no signed 32-bit minimum: a lane_min there is
// a compare and three logical steps, and most of a long read's time on the
// 16-byte target goes to its blocks' minimum trees. With SSE4.1 each is one
// pminsd, and a popcnt counts a block's hits where SSE2 calls libgcc.
#ifndef SELSORT_SIMD_SSE41_H
#define SELSORT_SIMD_SSE41_H

#include "simd/target_common.h"
#include "simd/vec128.h"

#if SELSORT_HAVE_VECTORS && defined(__x86_64__) && !defined(SELSORT_NO_SSE41)
#define SELSORT_HAVE_SSE41 1
// Keeps the target's row of the list of targets (simd/target_list.h).
#define SELSORT_IF_SSE41(...) __VA_ARGS__

// Every function between these two is compiled for SSE4.1 and POPCNT, and
// named inside selsort::internal::sse41, so that CI can tell it from the
// code every CPU runs.
#if defined(__clang__)
// One string: _Pragma takes no concatenation.
// clang-format off
#define SELSORT_REGION_BEGIN_sse41 \
    _Pragma("clang attribute push(__attribute__((target(\"sse4.1,popcnt\"))), apply_to = function)")
// clang-format on
#define SELSORT_REGION_END_sse41 _Pragma("clang attribute pop")
#else
#define SELSORT_REGION_BEGIN_sse41                                                       \
    _Pragma("GCC push_options") _Pragma("GCC target(\"sse4.1,popcnt\")")
#define SELSORT_REGION_END_sse41 _Pragma("GCC pop_options")
#endif

namespace selsort::internal::sse41 {

// The 16-byte target's own, written in vector extensions and SSE2: inlined
// into the code of this target's region, the compilers build them with its
// instructions, lane_min as pminsd. An out-of-line copy stays SSE2, which
// every x86-64 CPU runs.
using vec128::block_hits;
using vec128::block_minimum;
using vec128::block_vectors;
using vec128::horizontal_min;
using vec128::lane_bits;
using vec128::lane_min;
using vec128::lanes;
using vec128::lanes_below;
using vec128::load;
using vec128::notes_hit_blocks;
using vec128::pack_lanes;
using vec128::packs_in_register;
using vec128::splat;
using vec128::vec;

}  // namespace selsort::internal::sse41

#else
#define SELSORT_IF_SSE41(...)
#endif

#endif
