// SPDX-License-Identifier: MIT
// Part of the pass-group kernel (see kernel-inl.h), built once per target:
// the candidate keys, each a far element's value and offset in one integer
// that orders by both, and the list of the smallest keys seen, which is cut
// to the k smallest when it fills. Relies on claim (4).
#if defined(SELSORT_PASS_GROUP_KEYS_INL_H) == defined(SELSORT_TARGET_TOGGLE)
#ifdef SELSORT_PASS_GROUP_KEYS_INL_H
#undef SELSORT_PASS_GROUP_KEYS_INL_H
#else
#define SELSORT_PASS_GROUP_KEYS_INL_H
#endif

#include <cstddef>
#include <cstdint>

#include "debug_check.h"
#include "pass_group/kth_smallest.h"
#include "pass_group/tuning.h"
#include "simd/targets.h"

SELSORT_TARGET_BEGIN

// A candidate as one integer that orders by (value, offset): the value with
// its sign bit flipped in the high half, the offset below it.
inline std::uint64_t candidate_key(std::int32_t value, std::ptrdiff_t offset)
{
    const std::uint32_t biased = static_cast<std::uint32_t>(value) ^ 0x80000000U;
    return (std::uint64_t{biased} << 32) | static_cast<std::uint32_t>(offset);
}

inline std::int32_t key_value(std::uint64_t key)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32) ^ 0x80000000U);
}

inline std::ptrdiff_t key_offset(std::uint64_t key)
{
    return static_cast<std::ptrdiff_t>(key & 0xFFFFFFFFU);
}

// The smallest keys seen, up to `full_at` of them, for a group of at most
// `capacity` passes; only keys below `limit` are taken. A full list is cut
// to the `wanted` smallest, and the limit drops to the largest kept.
template <int capacity> struct smallest_keys {
    static constexpr int max_keys = candidates_per_pass * capacity;
    std::uint64_t key[max_keys];
    int count;
    int wanted;
    int full_at;
    std::uint64_t limit;
};

template <int capacity>
inline void start_keys(smallest_keys<capacity>& s, int wanted, std::uint64_t limit)
{
    s.count = 0;
    s.wanted = wanted;
    s.full_at = candidates_per_pass * wanted;
    s.limit = limit;
}

// Keeps the `wanted` smallest keys in their order: those below the k-th
// smallest value, and the first of those equal to it, since the keys come
// in position order (4). Rare, so kept out of line: the scan loop stays
// small.
template <int capacity>
__attribute__((noinline)) inline void cut_to_smallest(smallest_keys<capacity>& s)
{
    SELSORT_CHECK(s.count > s.wanted && s.count <= s.max_keys);
    std::int32_t values[smallest_keys<capacity>::max_keys];
    for (int i = 0; i < s.count; ++i)
        values[i] = key_value(s.key[i]);
    const auto [kth, below] = kth_smallest_of(values, s.count, s.wanted);
    // Without a branch, as in the count: which keys stay is a coin toss.
    int ties = s.wanted - below;  // at least one
    int kept = 0;
    for (int i = 0; i < s.count; ++i) {
        const std::uint64_t key = s.key[i];
        const std::int32_t v = key_value(key);
        const bool tie = v == kth && ties > 0;
        s.key[kept] = key;
        kept += v < kth || tie ? 1 : 0;
        ties -= tie ? 1 : 0;
        s.limit = tie ? key : s.limit;  // the largest kept ends as the last tie kept
    }
    s.count = kept;
}

template <int capacity>
inline void take_key(smallest_keys<capacity>& s, std::uint64_t key)
{
    if (key >= s.limit)
        return;
    s.key[s.count++] = key;
    if (s.count == s.full_at)
        cut_to_smallest(s);
}

SELSORT_TARGET_END

#endif  // per target
