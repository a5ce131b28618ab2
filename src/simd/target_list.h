// SPDX-License-Identifier: MIT
// The list of targets, and every instruction set's header: what a part
// built once per target includes, whichever target it is being built for,
// and what code that dispatches between instruction sets includes.
#ifndef SELSORT_SIMD_TARGET_LIST_H
#define SELSORT_SIMD_TARGET_LIST_H

#include "simd/avx2.h"
#include "simd/avx512.h"
#include "simd/cpu_features.h"
#include "simd/sse41.h"
#include "simd/target_common.h"
#include "simd/vec128.h"

namespace selsort::internal {

// Every target built, fastest first, one row each: its name, which is also
// its namespace; the CPU features its code needs; what its reading and
// listing need on top (the code of parse_int32* and format_int32*); and
// what it is. `arg` is handed on to X as its last argument. A target's
// header defines SELSORT_IF_<target> to keep its row or drop it, by whether
// the target is built. The last row runs on every CPU: the dispatch never
// asks whether it can. Every implementation table, simd/for_each_target.h,
// the tests' list of targets and tests/branch_coverage.py come from here.
#define SELSORT_FOR_EACH_TARGET(X, arg)                                                  \
    SELSORT_IF_AVX512(                                                                   \
        X(avx512, cpu_feature::avx512f | cpu_feature::avx512bw | cpu_feature::avx512vl,  \
          cpu_feature::avx512vbmi | cpu_feature::avx512vbmi2 | cpu_feature::popcnt |     \
              cpu_feature::bmi2,                                                         \
          "AVX-512: 64-byte vectors", arg))                                              \
    SELSORT_IF_AVX2(X(avx2, cpu_feature::avx2, 0, "AVX2: 32-byte vectors", arg))         \
    SELSORT_IF_SSE41(X(sse41, cpu_feature::sse41 | cpu_feature::popcnt, 0,               \
                       "SSE4.1: 16-byte vectors with a 32-bit minimum", arg))            \
    X(vec128, 0, 0, "16-byte vectors (SSE2, NEON), or plain C++", arg)

// The targets' names, each followed by a comma, and how many there are.
#define SELSORT_TARGET_NAME_AND_COMMA(target, needs, bytes_need, description, arg) target,
#define SELSORT_TARGET_NAMES SELSORT_FOR_EACH_TARGET(SELSORT_TARGET_NAME_AND_COMMA, )
#define SELSORT_COUNT_NAMES(...)                                                         \
    SELSORT_COUNT_NAMES_OF(__VA_ARGS__ 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define SELSORT_COUNT_NAMES_OF(a, b, c, d, e, f, g, h, n, ...) n
#define SELSORT_TARGET_COUNT SELSORT_COUNT_NAMES(SELSORT_TARGET_NAMES)

// The name of target `n`, counting from 0, for n below SELSORT_TARGET_COUNT.
#define SELSORT_TARGET_NAME(n) SELSORT_NAME_AT(n, SELSORT_TARGET_NAMES)
#define SELSORT_NAME_AT(n, ...) SELSORT_CONCAT(SELSORT_NAME_AT_, n)(__VA_ARGS__)
#define SELSORT_NAME_AT_0(a, ...) a
#define SELSORT_NAME_AT_1(a, b, ...) b
#define SELSORT_NAME_AT_2(a, b, c, ...) c
#define SELSORT_NAME_AT_3(a, b, c, d, ...) d
#define SELSORT_NAME_AT_4(a, b, c, d, e, ...) e
#define SELSORT_NAME_AT_5(a, b, c, d, e, f, ...) f

// Each target's tag, a type of its namespace by which an implementation
// that only some targets have is found (see SELSORT_OWN_IMPLEMENTATIONS).
#define SELSORT_TARGET_TAG(target, needs, bytes_need, description, arg)                  \
    namespace target {                                                                   \
    struct target_tag {};                                                                \
    }
SELSORT_FOR_EACH_TARGET(SELSORT_TARGET_TAG, )
#undef SELSORT_TARGET_TAG

// An implementation table's entries, fastest first, each needing what its
// target needs. SELSORT_IMPLEMENTATIONS(f) lists target::f, which every
// target has: the parts that simd/for_each_target.h builds.
// SELSORT_OWN_IMPLEMENTATIONS(own_f) lists what own_f(target::target_tag{})
// gives: a target with an implementation of its own declares beside it, in
// its namespace, an own_f(target_tag) that returns it; for the others a
// template own_f returns nullptr, and leave_out_missing (simd/dispatch.h)
// leaves them out, so that their CPUs run the next target's.
// SELSORT_OWN_BYTE_IMPLEMENTATIONS does the same for the reading and
// listing, whose entries need the rows' bytes_need too.
#define SELSORT_ENTRY_OF(target, needs, bytes_need, description, function)               \
    {#target, target::function, needs},
#define SELSORT_OWN_ENTRY_OF(target, needs, bytes_need, description, own)                \
    {#target, own(target::target_tag{}), needs,                                          \
     has_implementation(own(target::target_tag{}))},
#define SELSORT_OWN_BYTE_ENTRY_OF(target, needs, bytes_need, description, own)           \
    {#target, own(target::target_tag{}), (needs) | (bytes_need),                         \
     has_implementation(own(target::target_tag{}))},
// Declares, in a target's namespace, own_<function>(target_tag), which
// gives SELSORT_OWN_IMPLEMENTATIONS the target's own `function`.
#define SELSORT_OWN_IMPLEMENTATION(function)                                             \
    constexpr auto own_##function(target_tag /*target*/)                                 \
    {                                                                                    \
        return function;                                                                 \
    }
#define SELSORT_IMPLEMENTATIONS(function)                                                \
    SELSORT_FOR_EACH_TARGET(SELSORT_ENTRY_OF, function)
#define SELSORT_OWN_IMPLEMENTATIONS(own)                                                 \
    SELSORT_FOR_EACH_TARGET(SELSORT_OWN_ENTRY_OF, own)
#define SELSORT_OWN_BYTE_IMPLEMENTATIONS(own)                                            \
    SELSORT_FOR_EACH_TARGET(SELSORT_OWN_BYTE_ENTRY_OF, own)

}  // namespace selsort::internal

#endif
