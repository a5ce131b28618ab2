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
#include <iterator>
#include <new>
#include <numeric>
#include <utility>

#include "debug_check.h"
#include "element_types.h"
#include "pass_group/candidates-inl.h"
#include "pass_group/group.h"
#include "pass_group/radix_sort-inl.h"
#include "pass_group/tuning.h"
#include "simd/target_list.h"

SELSORT_TARGET_BEGIN

using slot_number = std::uint16_t;

// What the passes need beyond the slots, which the read's superblocks are
// done with by then. The top digit's tallies are summed before the radix
// sort's first round writes its other half, so the two share their space:
// each is begun there (begin_tallies, begin_spare) before it is used.
template <int capacity> struct pass_order {
    static constexpr std::ptrdiff_t max_slots = group_slots<capacity>::max_slots;
    static_assert(max_slots <= 65536, "a slot number fits in 16 bits");
    struct spare_slots {  // the radix sort's other half, and the passes' room
        slot_number of[max_slots];
    };
    struct top_tallies {
        std::uint32_t of[top_digit_tallies][1U << digit_bits];
    };
    // The slot at each pass's own position is not here: the passes keep it
    // in minimum_at until they overwrite it with their result (run_passes).
    slot_number order[max_slots];  // the placeable slots, by value
    std::uint32_t digit_count[max_digits][1U << digit_bits];
    union shared_room {
        spare_slots spare;
        top_tallies tallies;
    } room;
};

template <int capacity> inline auto& begin_tallies(pass_order<capacity>& o)
{
    return (new (&o.room) typename pass_order<capacity>::top_tallies)->of;
}

template <int capacity> inline slot_number* begin_spare(pass_order<capacity>& o)
{
    return (new (&o.room) typename pass_order<capacity>::spare_slots)->of;
}

// What sort_listed works on: the near slots filled, the listed ones in
// `order`, and the range of the listed values.
template <int capacity> struct slot_listing {
    const group_slots<capacity>& s;
    pass_order<capacity>& o;
    const candidate_list<capacity>& c;
    int listed_near;  // how many near slots order[0, listed_near) lists
    int passes;
    value32 low;   // the smallest listed value
    value32 high;  // and the largest
    int digits;    // of the radix sort, 0 when no two listed values differ
    int width;     // the bits of each digit
};

// Calls visit(slot, value) on each listed slot, in slot order: the near
// ones that order[0, listed_near) lists, then the candidates.
template <int capacity, class Visit>
inline void for_each_listed(const slot_listing<capacity>& f, Visit visit)
{
    // Bounds and arrays read once: what visit writes could alias them.
    const int listed_near = f.listed_near;
    const int candidates = f.c.count;
    const value32* const candidate_value = f.c.value;
    const value32* const value = f.s.value;
    const slot_number* const order = f.o.order;
    for (int i = 0; i < listed_near; ++i)
        visit(order[i], value[order[i]]);
    for (int j = 0; j < candidates; ++j)
        visit(static_cast<slot_number>(group_slots<capacity>::max_near + j),
              candidate_value[j]);
}

// How far a value lies above the smallest listed one.
inline std::uint32_t above(value32 low, value32 v)
{
    return static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(low);
}

// Counts the listed slots by their top digit, above(low, value) >> shift,
// into top_count[0, top_buckets), which every slot falls in, and returns the
// last bucket that the passes-th smallest reaches. The counts are taken in
// tallies in turn (top_digit_tallies), which o.room holds until they are
// summed.
template <int capacity>
inline std::uint32_t count_top_digit(const slot_listing<capacity>& f,
                                     std::uint32_t* top_count, std::uint32_t top_buckets,
                                     int shift)
{
    const value32 low = f.low;
    auto& top_tally = begin_tallies(f.o);
    for (auto& tally : top_tally)
        std::fill(tally, tally + top_buckets, 0U);
    unsigned t = 0;  // unsigned: a signed remainder would lengthen the chain
    for_each_listed(f, [&](slot_number, value32 v) {
        ++top_tally[t][above(low, v) >> shift];
        t = (t + 1) % top_digit_tallies;
    });
    for (std::uint32_t b = 0; b < top_buckets; ++b)
        top_count[b] =
            std::accumulate(std::begin(top_tally), std::end(top_tally), 0U,
                            [b](std::uint32_t sum, const std::uint32_t* tally) {
                                return sum + tally[b];
                            });
    std::uint32_t last_top = 0;
    for (std::uint32_t below = top_count[0]; below < std::uint32_t(f.passes);)
        below += top_count[++last_top];
    return last_top;
}

// sort_listed with `digits` digits, as many as the loops over the slots
// then unroll: the top digit counted, the slots beyond the passes-th
// smallest's top digit dropped, and the rest sorted least significant digit
// first.
template <int digits, int capacity>
inline int sort_placeable(const slot_listing<capacity>& f)
{
    pass_order<capacity>& o = f.o;
    const value32 low = f.low;
    const int width = f.width;
    const std::uint32_t mask = (1U << width) - 1;
    const int top_shift = (digits - 1) * width;
    slot_number* const order = o.order;

    const std::uint32_t last_top = count_top_digit(
        f, o.digit_count[digits - 1], (above(low, f.high) >> top_shift) + 1, top_shift);

    // The slots kept, in slot order, with the counts of their lowest digit;
    // kept without a branch (see simd/target_common.h).
    std::uint32_t* const low_count = o.digit_count[0];
    if (digits > 1)
        std::fill(low_count, low_count + mask + 1, 0U);
    int kept = 0;
    // A slot is kept when x >> top_shift <= last_top, which is x <= keep_most:
    // one shift fewer in a loop over every listed slot.
    const std::uint32_t keep_most =
        static_cast<std::uint32_t>(((std::uint64_t{last_top} + 1) << top_shift) - 1);
    for_each_listed(f, [&](slot_number slot, value32 v) {
        const std::uint32_t x = above(low, v);
        const auto placeable = static_cast<std::int32_t>(x <= keep_most);
        order[kept] = slot;
        kept += placeable;
        if (digits > 1)
            low_count[x & mask] += static_cast<std::uint32_t>(placeable);
    });

    // The top digit's counts of the kept slots are those up to last_top.
    // Each round is stable, so slots of equal value stay in slot order.
    const value32* const value = f.s.value;
    sort_by_counted_digits<digits>(
        order, begin_spare(o), kept, o.digit_count, width, last_top + 1,
        [&](slot_number slot) { return above(low, value[slot]); });
    return kept;
}

// sort_listed by the buckets of one digit, the top bits of the values'
// spread, about as many as the listed slots number, so that most buckets
// hold one slot or none: the slots of the buckets up to the passes-th
// smallest's are spread into them in slot order, a bucket of more than
// bucket_sorted_by_insertion is sorted by the rest of its bits, and all are
// then put in order by insertion, which moves a slot only within its bucket.
// Two passes over the listed slots and one over those kept, where the radix
// sort makes one more for each digit, and counts of as many buckets as
// slots where each of its rounds counts 1 << digit_bits.
template <int capacity>
inline int sort_placeable_in_buckets(const slot_listing<capacity>& f)
{
    pass_order<capacity>& o = f.o;
    const value32 low = f.low;
    const std::uint32_t spread = above(low, f.high);  // not 0: two values differ
    const int bits = 32 - __builtin_clz(spread);
    const auto listed = static_cast<unsigned>(f.listed_near + f.c.count);
    const int width =
        std::min(bits, std::clamp(32 - __builtin_clz(listed - 1), 1, digit_bits));
    const int shift = bits - width;
    std::uint32_t* const end = o.digit_count[0];  // of each bucket, once spread
    const std::uint32_t buckets = (spread >> shift) + 1;
    const std::uint32_t last = count_top_digit(f, end, buckets, shift);
    const std::uint32_t largest = counts_to_starts(end, buckets);
    slot_number* const spare = begin_spare(o);
    for_each_listed(f, [&](slot_number slot, value32 v) {
        spare[end[above(low, v) >> shift]++] = slot;
    });
    const int kept = static_cast<int>(end[last]);
    slot_number* const order = o.order;
    std::copy_n(spare, kept, order);
    if (shift == 0)  // each bucket is one value, in slot order
        return kept;
    const value32* const value = f.s.value;
    const auto key = [low, value](slot_number slot) { return above(low, value[slot]); };
    // Whether a kept bucket of two to bucket_sorted_by_insertion slots needs
    // the insertion, where clustered values fill only buckets sorted first.
    bool inserted = true;
    if (largest > bucket_sorted_by_insertion) {
        inserted = false;
        for (std::uint32_t b = 0, begin = 0; b <= last; begin = end[b++]) {
            const std::uint32_t count = end[b] - begin;
            if (count > bucket_sorted_by_insertion)
                sort_by_key_digits(order + begin, spare, static_cast<int>(count),
                                   o.digit_count[1], key);
            inserted |= count - 2 <= bucket_sorted_by_insertion - 2;
        }
    }
    if (inserted)
        insertion_sort_by(order, kept, key);
    return kept;
}

// Fills the near slots and lists in `order`, in slot order, those that can
// be placed (8): with at least k candidates, the near elements no larger
// than the largest of them, and then the candidates; with fewer, the near
// elements below the bound, which the read trusted (4), or every one when
// the bound is the largest value (candidates never hold it (3)). Returns
// what sort_listed needs, the candidates being listed only by it.
template <int capacity>
inline slot_listing<capacity>
list_slots(group_slots<capacity>& s, pass_order<capacity>& o, const value32* first,
           std::ptrdiff_t near, const candidate_list<capacity>& c, int passes)
{
    SELSORT_CHECK(near <= s.max_near && c.count <= s.max_candidates);
    value32 low = largest_value;
    value32 high = smallest_value;
    for (int j = 0; j < c.count; ++j) {
        low = std::min(low, c.value[j]);
        high = std::max(high, c.value[j]);
    }
    const value32 top = c.count >= c.wanted        ? high
                        : c.bound == largest_value ? largest_value
                                                   : c.bound - 1;
    for (std::ptrdiff_t i = 0; i < near; ++i) {
        s.value[i] = first[i];
        s.position[i] = static_cast<position32>(i);
    }
    // The range of the listed ones apart from their listing, so that each
    // loop stays simple enough for the compilers to vectorize or to keep
    // without a branch; the condition, used twice, is written as arithmetic
    // (see simd/target_common.h), which also keeps the loop vectorized.
    for (std::ptrdiff_t i = 0; i < near; ++i) {
        const value32 v = first[i];
        const std::int32_t listed = at_most(v, top);
        low = std::min(low, select(listed, v, largest_value));
        high = std::max(high, select(listed, v, smallest_value));
    }
    int listed = 0;
    for (std::ptrdiff_t i = 0; i < near; ++i) {
        o.order[listed] = static_cast<slot_number>(i);
        listed += at_most(first[i], top);
    }
    const digit_split split = split_into_digits(
        static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low), digit_bits);
    return {s, o, c, listed, passes, low, high, split.digits, split.width};
}

// Lists in `order`, by value and ties in slot order, the listed slots that
// can be placed, and returns how many. Only the `passes` smallest values can
// be placed (2): the slots whose top digit is above that of the passes-th
// smallest are left out, so that the radix sort, with as few digits as the
// spread of the values needs, sorts little more than those. Equal values
// share their top digit, so a run of ties is kept whole and in slot order,
// which is position order. `few_per_bucket` says whether the kernels that
// may sort by buckets (bucket_sorted_most_passes) do.
template <int capacity>
inline int sort_listed(const slot_listing<capacity>& f, bool few_per_bucket)
{
    if (f.digits == 0) {  // no two listed values differ
        int listed = f.listed_near;
        for (int j = 0; j < f.c.count; ++j)
            f.o.order[listed++] =
                static_cast<slot_number>(group_slots<capacity>::max_near + j);
        return listed;
    }
    if constexpr (capacity <= bucket_sorted_most_passes)
        if (few_per_bucket)
            return sort_placeable_in_buckets(f);
    if (f.digits == 1)
        return sort_placeable<1>(f);
    if (f.digits == 2)
        return sort_placeable<2>(f);
    return sort_placeable<3>(f);
}

// Whether slot a's element stands before slot b's.
template <int capacity> inline auto by_position(const group_slots<capacity>& s)
{
    return [position = s.position](slot_number a, slot_number b) {
        return position[a] < position[b];
    };
}

// Sorts slots[0, count) by the positions their elements hold, which
// differ, by their digits, least significant first: as few digits as the
// positions' spread needs, of about as many bits as count has, so that the
// counts cost no more than the slots. Through `scratch`, which holds as
// many; the counts take o.digit_count, free once the slots are in value
// order. Out of line: few runs of ties need it.
template <int capacity>
__attribute__((noinline)) void
sort_by_position_digits(const group_slots<capacity>& s, pass_order<capacity>& o,
                        slot_number* slots, int count, slot_number* scratch)
{
    // Positions are not negative, so as unsigned keys they keep their order.
    sort_by_key_digits(slots, scratch, count, o.digit_count[0], [&s](slot_number slot) {
        return static_cast<std::uint32_t>(s.position[slot]);
    });
}

// Sorts slots[0, count) by the positions their elements hold: a few by
// comparison, more by digits, through `scratch` (see above). A comparison
// sort of a displaced run's hundreds of slots waits on two loads at every
// comparison and mispredicts half of them.
template <int capacity>
inline void sort_by_position(const group_slots<capacity>& s, pass_order<capacity>& o,
                             slot_number* slots, int count, slot_number* scratch)
{
    if (count > displaced_sorted_not_counted) {
        sort_by_position_digits(s, o, slots, count, scratch);
        return;
    }
    std::sort(slots, slots + count, by_position(s));
}

// start_tie_run on a run of at least two equal values, from order[i] on.
template <int capacity>
inline int order_run_of_ties(const group_slots<capacity>& s, pass_order<capacity>& o,
                             int i, int count, int passes)
{
    const value32 v = s.value[o.order[i]];
    int end = i + 2;
    for (; end < count && s.value[o.order[end]] == v; ++end) {
    }
    int candidates = i;  // where the run's candidates start
    bool in_order = true;
    for (; candidates < end && o.order[candidates] < s.max_near; ++candidates)
        in_order = in_order && (candidates == i || s.position[o.order[candidates - 1]] <
                                                       s.position[o.order[candidates]]);
    if (in_order &&
        (candidates == i || candidates == end ||
         s.position[o.order[candidates - 1]] < s.position[o.order[candidates]]))
        return end;
    const auto before = by_position(s);
    // The near elements in the spare slots: first those in their own
    // places, still in order, then the displaced ones, sorted.
    slot_number* const spare = o.room.spare.of;
    slot_number* const stayed = spare + i;
    int stayed_count = 0;
    int moved_count = 0;
    slot_number* const moved_end = spare + candidates;
    for (int j = i; j < candidates; ++j) {
        const slot_number slot = o.order[j];
        if (s.position[slot] == slot)
            stayed[stayed_count++] = slot;
        else
            *(moved_end - ++moved_count) = slot;
    }
    slot_number* const moved = moved_end - moved_count;
    // The run's near slots in `order` are copied out, so their room is free.
    sort_by_position(s, o, moved, moved_count, o.order + i);
    // Merged back, only as far as the group's passes need: the output never
    // overtakes the candidates still to be merged, which stand after it.
    // The candidates, most of a run, are copied in stretches up to the next
    // near element, one comparison each, so that the loop mispredicts once a
    // near element, not at every slot.
    const int wanted = std::min(end, passes);
    const slot_number* a = stayed;
    const slot_number* const a_end = stayed + stayed_count;
    const slot_number* b = moved;
    const slot_number* c = o.order + candidates;
    const slot_number* const c_end = o.order + end;
    int out = i;
    for (;;) {
        const bool from_a = a != a_end && (b == moved_end || before(*a, *b));
        const slot_number* const next = from_a ? a : b;
        // No position reaches the largest value: with no near element left,
        // the candidates fill the rest.
        const position32 next_at = next == moved_end ? largest_value : s.position[*next];
        while (out < wanted && c != c_end && s.position[*c] < next_at)
            o.order[out++] = *c++;
        if (out == wanted)
            return end;
        SELSORT_CHECK(next != moved_end);
        o.order[out++] = *next;
        if (from_a)
            ++a;
        else
            ++b;
    }
}

// Puts the run of equal values that starts at order[i] in the order of the
// positions its elements hold now (7), as far as the group's `passes` go,
// and returns where the run ends. Candidates never move (6), so those of
// the run follow in position order the near elements, which come first in
// slot order; of those, only the ones an earlier pass displaced have left
// their own positions, which slot order is, so only they are sorted, and
// the three merged.
template <int capacity>
inline int start_tie_run(const group_slots<capacity>& s, pass_order<capacity>& o, int i,
                         int count, int passes)
{
    const int next = i + 1;
    if (next == count || s.value[o.order[next]] != s.value[o.order[i]])
        return next;  // a run of one, as most are
    return order_run_of_ties(s, o, i, count, passes);
}

// The k passes, each on the next slot in value order (2), each noting in
// minimum_at where its minimum lies (see group_kernel). Until pass t notes
// its own, minimum_at[t] holds the slot whose element stands at position t:
// pass t reads only that entry and writes only its own and a later one's,
// so the slots' places need no room of their own in the frame.
// Returns the first and the last value placed.
template <int capacity>
inline std::pair<value32, value32> run_passes(group_slots<capacity>& s,
                                              pass_order<capacity>& o, int count,
                                              int passes, position32* minimum_at)
{
    SELSORT_CHECK(count >= passes);
    begin_spare(o);  // for the runs of ties
    // Near slots are numbered by the positions they start at.
    std::iota(minimum_at, minimum_at + passes, position32{0});
    int run_end = 0;
    for (int t = 0; t < passes; ++t) {
        if (t == run_end)
            run_end = start_tie_run(s, o, t, count, passes);
        const position32 from = s.position[o.order[t]];
        SELSORT_CHECK(from >= t);
        // (6): the pass's own element moves to where the placed one stood,
        // which is a later pass's position or one no pass of the group
        // comes to (then position t's entry, overwritten next, takes it).
        const position32 displaced = minimum_at[t];
        s.position[displaced] = from;
        minimum_at[from < passes ? from : t] = displaced;
        minimum_at[t] = from;
    }
    return {s.value[o.order[0]], s.value[o.order[passes - 1]]};
}

SELSORT_TARGET_END

#endif  // per target
