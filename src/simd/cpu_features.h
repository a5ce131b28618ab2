// SPDX-License-Identifier: MIT
// The CPU features that the targets' code may need, as a set of bits, and
// the set that the running CPU has. The choice between implementations is a
// function of such a set, so that a test can hand it any CPU's.
#ifndef SELSORT_SIMD_CPU_FEATURES_H
#define SELSORT_SIMD_CPU_FEATURES_H

#include <cstdint>

namespace selsort::internal {

// Every feature that some target asks for: its name here, as
// __builtin_cpu_supports spells it, and as the flags of /proc/cpuinfo do
// (tests/branch_coverage.py reads this list).
#define SELSORT_FOR_EACH_CPU_FEATURE(X)                                                  \
    X(avx2, "avx2", "avx2")                                                              \
    X(avx512f, "avx512f", "avx512f")                                                     \
    X(avx512bw, "avx512bw", "avx512bw")                                                  \
    X(avx512vl, "avx512vl", "avx512vl")                                                  \
    X(avx512vbmi, "avx512vbmi", "avx512vbmi")                                            \
    X(avx512vbmi2, "avx512vbmi2", "avx512_vbmi2")                                        \
    X(popcnt, "popcnt", "popcnt")                                                        \
    X(bmi2, "bmi2", "bmi2")                                                              \
    X(sse41, "sse4.1", "sse4_1")

// A set of the features above, one bit each; 0 is the empty set, which
// every CPU has.
using cpu_features = std::uint32_t;

namespace cpu_feature {

#define SELSORT_FEATURE_POSITION(name, builtin, flag) name##_position,
enum position : unsigned { SELSORT_FOR_EACH_CPU_FEATURE(SELSORT_FEATURE_POSITION) count };
#undef SELSORT_FEATURE_POSITION
static_assert(count <= 32, "cpu_features has a bit for each feature");

#define SELSORT_FEATURE_BIT(name, builtin, flag)                                         \
    name = cpu_features{1} << name##_position,
enum bit : cpu_features { SELSORT_FOR_EACH_CPU_FEATURE(SELSORT_FEATURE_BIT) };
#undef SELSORT_FEATURE_BIT

}  // namespace cpu_feature

// Whether a CPU that has `have` has every feature of `needs`.
constexpr bool has_every(cpu_features have, cpu_features needs)
{
    return (needs & ~have) == 0;
}

// The features of the running CPU among those listed; none where the
// compiler cannot ask, which leaves every CPU the baseline. Without a branch
// for each feature: the suite's CPU has them all, so each would be taken
// one way only.
inline cpu_features detect_cpu_features()
{
    cpu_features have = 0;
#if defined(__GNUC__) && defined(__x86_64__)
    __builtin_cpu_init();
#define SELSORT_FEATURE_DETECTED(name, builtin, flag)                                    \
    have |= cpu_features{__builtin_cpu_supports(builtin) != 0}                           \
            << cpu_feature::name##_position;
    SELSORT_FOR_EACH_CPU_FEATURE(SELSORT_FEATURE_DETECTED)
#undef SELSORT_FEATURE_DETECTED
#endif
    return have;
}

}  // namespace selsort::internal

#endif
