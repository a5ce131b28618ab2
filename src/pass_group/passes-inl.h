// SPDX-License-Identifier: MIT
// Part of the pass-group kernel (see kernel-inl.h), built once per target:
// the k passes of a group, run on the near elements and the candidates
// alone. Those that can be placed are put in value order once; a pass then
// takes the next of them and follows the one element it displaces. Relies
// on claims (2), (3) and (6) to (8).
#if defined(SELSORT_PASS_GROUP_PASSES_INL_H) == defined(SELSORT_TARGET_TOGGLE)
#ifdef SELSORT_PASS_GROUP_PASSES_INL_H
#undef SELSORT_PASS_GROUP_PASSES_INL_H
#else
#define SELSORT_PASS_GROUP_PASSES_INL_H
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "debug_check.h"
#include "pass_group/group.h"
#include "pass_group/keys-inl.h"
#include "pass_group/tuning.h"
#include "simd/targets.h"

SELSORT_TARGET_BEGIN

using slot_number = std::uint16_t;

// The radix sort's digits: as many of at most digit_bits as 32 bits take.
constexpr int max_digits = (32 + digit_bits - 1) / digit_bits;

// A slot for each near element and each candidate of a group of at most
// `capacity` passes, numbered in position order: the near elements first,
// then the candidates as collected.
template <int capacity> struct pass_slots {
    // The near elements: the passes' own, and those that align the far
    // region.
    static constexpr std::ptrdiff_t max_near = capacity + alignment_slack;
    static constexpr std::ptrdiff_t max_slots =
        max_near + smallest_keys<capacity>::max_keys;
    static_assert(max_slots <= 65536, "a slot number fits in 16 bits");
    std::int32_t value[max_slots];
    std::int32_t position[max_slots];  // from `first`, as the passes move it
    slot_number order[max_slots];      // the placeable slots, by value
    slot_number spare[max_slots];      // the radix sort's other half
    slot_number at[max_near];          // the slot at each near position
    std::uint32_t digit_count[max_digits][1U << digit_bits];
};

// Fills the slots, and lists in `order`, in slot order, those that can be
// placed (8): with at least k candidates, the near elements no larger than
// the largest of them, and the candidates; otherwise every slot. Candidates
// never hold the largest value (3). Returns how many are listed.
template <int capacity>
inline int fill_slots(pass_slots<capacity>& s, const std::int32_t* first,
                      std::ptrdiff_t near, const smallest_keys<capacity>& candidates)
{
    SELSORT_CHECK(near <= s.max_near && candidates.count <= candidates.max_keys);
    std::int32_t top =
        candidates.count >= candidates.wanted ? smallest_value : largest_value;
    for (int i = 0; i < candidates.count; ++i) {
        const std::ptrdiff_t slot = near + i;
        s.value[slot] = key_value(candidates.key[i]);
        s.position[slot] = static_cast<std::int32_t>(key_offset(candidates.key[i]));
        top = std::max(top, s.value[slot]);
    }
    int listed = 0;
    for (std::ptrdiff_t i = 0; i < near; ++i) {
        s.value[i] = first[i];
        s.position[i] = static_cast<std::int32_t>(i);
        s.at[i] = static_cast<slot_number>(i);
        s.order[listed] = static_cast<slot_number>(i);
        listed += first[i] <= top ? 1 : 0;
    }
    for (int i = 0; i < candidates.count; ++i)
        s.order[listed++] = static_cast<slot_number>(near + i);
    return listed;
}

// Sorts order[0, count) by value, least significant digit first, with as
// few digits as the spread of the values needs, and returns how many are
// left. Each round is stable, so slots of equal value stay in slot order,
// which is position order. Only the `passes` smallest values can be placed
// (2): first the slots whose top digit is above that of the passes-th
// smallest are dropped, so that the rounds sort little more than those.
// Equal values share their top digit, so a run of ties is kept whole.
template <int capacity>
inline int sort_by_value(pass_slots<capacity>& s, int count, int passes)
{
    SELSORT_CHECK(count >= passes);
    std::int32_t low = largest_value;
    std::int32_t high = smallest_value;
    for (int i = 0; i < count; ++i) {
        low = std::min(low, s.value[s.order[i]]);
        high = std::max(high, s.value[s.order[i]]);
    }
    const std::uint32_t spread =
        static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low);
    if (high <= low)
        return count;  // no two values differ
    const int bits = 32 - __builtin_clz(spread);
    const int digits = (bits + digit_bits - 1) / digit_bits;
    const int width = (bits + digits - 1) / digits;
    const std::uint32_t mask = (1U << width) - 1;
    const auto digits_of = [&s, low](slot_number slot) {
        return static_cast<std::uint32_t>(s.value[slot]) -
               static_cast<std::uint32_t>(low);
    };

    const int top_shift = (digits - 1) * width;
    std::uint32_t* const top_count = s.digit_count[digits - 1];
    std::fill(top_count, top_count + (spread >> top_shift) + 1, 0U);
    for (int i = 0; i < count; ++i)
        ++top_count[digits_of(s.order[i]) >> top_shift];
    std::uint32_t last_top = 0;
    for (std::uint32_t below = top_count[0]; below < std::uint32_t(passes);)
        below += top_count[++last_top];
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const slot_number slot = s.order[i];
        s.order[kept] = slot;
        kept += digits_of(slot) >> top_shift <= last_top ? 1 : 0;
    }
    count = kept;

    for (int d = 0; d < digits; ++d)
        std::fill(s.digit_count[d], s.digit_count[d] + mask + 1, 0U);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t x = digits_of(s.order[i]);
        for (int d = 0; d < digits; ++d)
            ++s.digit_count[d][x >> (d * width) & mask];
    }
    slot_number* from = s.order;
    slot_number* to = s.spare;
    for (int d = 0; d < digits; ++d) {
        std::uint32_t* const start = s.digit_count[d];
        std::uint32_t sum = 0;
        for (std::uint32_t b = 0; b <= mask; ++b) {
            const std::uint32_t here = start[b];
            start[b] = sum;
            sum += here;
        }
        for (int i = 0; i < count; ++i) {
            const slot_number slot = from[i];
            to[start[digits_of(slot) >> (d * width) & mask]++] = slot;
        }
        std::swap(from, to);
    }
    if (from != s.order)
        std::copy_n(from, count, s.order);
    return count;
}

// Puts the run of equal values that starts at order[i] in the order of the
// positions its elements hold now (7), as far as the group's `passes` go,
// and returns where the run ends. Candidates never move (6), so those of
// the run follow in position order the near elements, which come first in
// slot order and may have moved: only they are sorted, and the two merged.
template <int capacity>
inline int start_run(pass_slots<capacity>& s, int i, int count, int passes,
                     std::ptrdiff_t near)
{
    const std::int32_t v = s.value[s.order[i]];
    int end = i + 1;
    for (; end < count && s.value[s.order[end]] == v; ++end) {
    }
    int candidates = i;  // where the run's candidates start
    bool in_order = true;
    for (; candidates < end && s.order[candidates] < near; ++candidates)
        in_order = in_order && (candidates == i || s.position[s.order[candidates - 1]] <
                                                       s.position[s.order[candidates]]);
    if (in_order &&
        (candidates == i || candidates == end ||
         s.position[s.order[candidates - 1]] < s.position[s.order[candidates]]))
        return end;
    const auto by_position = [&s](slot_number a, slot_number b) {
        return s.position[a] < s.position[b];
    };
    if (!in_order)
        std::sort(s.order + i, s.order + candidates, by_position);
    // Merged into the spare slots, only as far as the group's passes need.
    const int wanted = std::min(end, passes);
    const slot_number* a = s.order + i;
    const slot_number* const a_end = s.order + candidates;
    const slot_number* b = a_end;
    const slot_number* const b_end = s.order + end;
    for (int out = i; out < wanted; ++out) {
        const bool from_a = b == b_end || (a != a_end && by_position(*a, *b));
        s.spare[out] = from_a ? *a++ : *b++;
    }
    std::copy(s.spare + i, s.spare + wanted, s.order + i);
    return end;
}

// The k passes, each on the next slot in value order (2), each noting in
// minimum_at where its minimum lies (see group_kernel). Returns the first
// and the last value placed.
template <int capacity>
inline std::pair<std::int32_t, std::int32_t>
run_passes(pass_slots<capacity>& s, int count, int passes, std::ptrdiff_t near,
           std::ptrdiff_t* minimum_at)
{
    SELSORT_CHECK(count >= passes);
    int run_end = 0;
    for (int t = 0; t < passes; ++t) {
        if (t == run_end)
            run_end = start_run(s, t, count, passes, near);
        const std::int32_t from = s.position[s.order[t]];
        SELSORT_CHECK(from >= t);
        minimum_at[t] = from;
        // (6): the pass's own element moves to where the placed one stood,
        // which is a near position or one no pass of the group comes to.
        const slot_number displaced = s.at[t];
        s.position[displaced] = from;
        s.at[from < near ? from : t] = displaced;
    }
    return {s.value[s.order[0]], s.value[s.order[passes - 1]]};
}

SELSORT_TARGET_END

#endif  // per target
