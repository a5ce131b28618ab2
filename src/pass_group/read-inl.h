// SPDX-License-Identifier: MIT
// Part of the pass-group kernel (see kernel-inl.h), built once per target:
// the one read of the far region, which collects the candidates below a
// bound and keeps the superblocks' minima, and the guess of that bound from
// group to group. Relies on claims (3) and (4).
#if defined(SELSORT_PASS_GROUP_READ_INL_H) == defined(SELSORT_TARGET_TOGGLE)
#ifdef SELSORT_PASS_GROUP_READ_INL_H
#undef SELSORT_PASS_GROUP_READ_INL_H
#else
#define SELSORT_PASS_GROUP_READ_INL_H
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "debug_check.h"
#include "element_types.h"
#include "pass_group/candidates-inl.h"
#include "pass_group/counters.h"
#include "pass_group/group.h"
#include "pass_group/tuning.h"
#include "simd/target_list.h"

SELSORT_TARGET_BEGIN

// The minimum of each superblock of F: superblock j is the `length`
// elements from far + j * length, the last one cut short by the end.
template <int capacity> struct superblock_minima {
    static constexpr std::ptrdiff_t max_superblocks = superblocks_held<capacity>();
    value32 minimum[max_superblocks];
    std::ptrdiff_t count;
    std::ptrdiff_t length;
};

// How many of the near elements [first, far) lie below `bound`.
inline std::ptrdiff_t count_below(const value32* first, const value32* far, value32 bound)
{
    std::ptrdiff_t below = 0;
    for (const value32* p = first; p != far; ++p)
        below += *p < bound ? 1 : 0;
    return below;
}

// Asks for the lines of the block at `p`.
inline void prefetch_block(const value32* p)
{
    constexpr std::ptrdiff_t line = far_alignment_bytes / sizeof(std::int32_t);
    for (std::ptrdiff_t at = 0; at < block_length; at += line)
        __builtin_prefetch(p + at, 0, 3);
}

// The state of one read of F, kept in one place so that each step of the
// read takes it by reference and, all of them inlined into the read, the
// compilers keep its moving fields in registers. The list's moving fields
// are among them: the stores into the list could alias them in memory.
// `next` is where the next candidate goes, its position `apart` further
// on, and past `full` the list is cut or the budget is spent: one limit
// stands for both. What was taken is the list and what cuts removed from
// it. Blocks are named by their offsets from `first`, which are also their
// first elements' positions; `at` is the block read next.
template <int capacity> struct far_read {
    static constexpr std::ptrdiff_t apart = group_slots<capacity>::max_slots;
    candidate_list<capacity>& candidates;
    superblock_minima<capacity>& m;
    const value32* first;
    value32* values;
    value32* next;
    value32* full;
    int removed;
    vec bound;
    vec superblock;       // the minimum of the superblock read so far
    std::ptrdiff_t left;  // blocks left in the superblock
    std::ptrdiff_t per_superblock;
    std::ptrdiff_t superblocks;  // m.count, kept out of memory
    position32 far_offset;
    position32 at;
    position32 whole_blocks_end;
    std::ptrdiff_t last_whole_block;
};

// Starts the read of F = [far, last) into `candidates` and `m`, with the
// bound `guessed` or, when there is none, the largest value: the list
// empty, the first superblock open, `at` on the first block of F.
template <int capacity>
inline far_read<capacity>
start_far_read(candidate_list<capacity>& candidates, superblock_minima<capacity>& m,
               const value32* first, const value32* far, const value32* last,
               bool guessed, std::int64_t guessed_bound)
{
    const std::ptrdiff_t blocks = (last - far) / block_length;
    const std::ptrdiff_t per_superblock = blocks / m.max_superblocks + 1;
    m.length = per_superblock * block_length;
    start_collection(candidates,
                     guessed ? static_cast<value32>(guessed_bound) : largest_value);
    value32* const values = candidates.value;
    SELSORT_CHECK(candidates.position == values + far_read<capacity>::apart);
    const auto far_offset = static_cast<position32>(far - first);
    const auto whole_blocks_end =
        static_cast<position32>(far_offset + blocks * block_length);
    return {candidates,
            m,
            first,
            values,
            values,
            values + std::min(candidates.cut_above, candidates.budget),
            0,
            splat(candidates.bound),
            splat(largest_value),
            per_superblock,
            per_superblock,
            0,
            far_offset,
            far_offset,
            whole_blocks_end,
            static_cast<std::ptrdiff_t>(whole_blocks_end) - block_length};
}

// Makes room in the list once `next` is past `full`. Past the budget the
// candidates serve no more: the list is emptied, which leaves the hits'
// writes room, and the rest of the read only keeps the superblocks'
// minima. Otherwise the list is cut back. Either way the bound may fall.
template <int capacity> inline void make_room(far_read<capacity>& r)
{
    candidate_list<capacity>& candidates = r.candidates;
    const int count = static_cast<int>(r.next - r.values);
    if (count + r.removed > candidates.budget) {
        r.removed += count;
        candidates.bound = smallest_value;
        candidates.ranged = 0;
        r.next = r.values;
        r.full = r.values + group_slots<capacity>::max_candidates;
    } else {
        candidates.count = count;
        cut_to_smallest(candidates);
        r.removed += count - candidates.count;
        r.next = r.values + candidates.count;
        r.full = r.values + std::min(candidates.cut_above, candidates.budget - r.removed);
    }
    r.bound = splat(candidates.bound);
}

// Returns the minimum of the block at `at`, taken into its superblock's,
// with a `prefetch` of the block read_prefetch_bytes on (near the end the
// last whole block, so that no address lies past the range) or without.
template <int capacity, typename prefetch>
inline vec reduce_block(far_read<capacity>& r, prefetch /*ahead*/)
{
    constexpr auto ahead =
        static_cast<std::ptrdiff_t>(read_prefetch_bytes / sizeof(std::int32_t));
    if (prefetch::value)
        prefetch_block(r.first +
                       std::min(std::ptrdiff_t{r.at} + ahead, r.last_whole_block));
    const vec minimum = block_minimum(r.first + r.at);
    r.superblock = lane_min(r.superblock, minimum);
    return minimum;
}

// Ends the block at `at`, which may end its superblock: then its minimum
// goes into `m` and the next one opens.
template <int capacity> inline void end_block(far_read<capacity>& r)
{
    if (--r.left == 0) {
        r.m.minimum[r.superblocks++] = horizontal_min(r.superblock);
        r.superblock = splat(largest_value);
        r.left = r.per_superblock;
    }
}

// Where the stretch from `at` ends: read_stretch_blocks on, or at the end
// of the whole blocks.
template <int capacity> inline position32 end_of_stretch(const far_read<capacity>& r)
{
    return static_cast<position32>(std::min<std::ptrdiff_t>(
        r.at + read_stretch_blocks * block_length, r.whole_blocks_end));
}

// Makes room in the list if `next` is past `full`.
template <int capacity> inline void make_room_if_full(far_read<capacity>& r)
{
    if (r.next > r.full)
        make_room(r);
}

// Takes the hits of the block at `offset`, below the bound, into the list.
template <int few, int capacity>
inline void take_block_hits(far_read<capacity>& r, position32 offset)
{
    const value32* const block = r.first + offset;
    const auto hits = block_hits(block, r.bound);
    SELSORT_COUNT(blocks_hit, hits != 0 ? 1 : 0);
    r.next += take_hits<few>(r.next, r.next + r.apart, block, offset, hits);
}

// Reads the block at `at`: its minimum, and its hits, taken `at_once` or
// after a branch on whether it has any.
template <int few, int capacity, typename at_once, typename prefetch>
inline void read_block(far_read<capacity>& r, at_once /*taken*/, prefetch p)
{
    make_room_if_full(r);
    const vec minimum = reduce_block(r, p);
    if (at_once::value || lanes_below(minimum, r.bound) != 0)
        take_block_hits<few>(r, r.at);
    end_block(r);
}

// Whether few of the blocks that the candidates from `before` on were
// taken from are distinct: no more than one in rare_hits_blocks of a
// stretch. They are told apart by the positions taken, as far as needed. A
// cut on the way leaves other positions there, and may make a wrong
// choice, which costs a stretch like any other.
template <int capacity>
inline bool few_blocks_taken(const far_read<capacity>& r, const value32* before)
{
    constexpr int few_blocks = read_stretch_blocks / rare_hits_blocks;
    int blocks_hit = 0;
    std::uint32_t last_block = std::numeric_limits<std::uint32_t>::max();
    for (const value32* taken = before; taken < r.next && blocks_hit <= few_blocks;
         ++taken) {
        const std::uint32_t block =
            static_cast<std::uint32_t>(taken[r.apart] - r.far_offset) / block_length;
        blocks_hit += block != last_block ? 1 : 0;
        last_block = block;
    }
    return blocks_hit <= few_blocks;
}

// Reads the whole blocks from `at` on, choosing for each stretch whether to
// branch on a block's hits. Where few blocks have hits, as on most of the
// region when the values below the bound stand together or are rare, the
// branch is well predicted and saves the work of taking none. Which way a
// stretch is read follows how many of the stretch before had any: a wrong
// choice costs one stretch.
template <int few, int capacity, typename prefetch>
inline void read_choosing(far_read<capacity>& r, prefetch p)
{
    constexpr auto step = static_cast<position32>(block_length);
    bool few_taken = false;
    while (r.at != r.whole_blocks_end) {
        const position32 stretch_end = end_of_stretch(r);
        const value32* const before = r.next;
        if (few_taken)
            for (; r.at != stretch_end; r.at += step)
                read_block<few>(r, std::false_type{}, p);
        else
            for (; r.at != stretch_end; r.at += step)
                read_block<few>(r, std::true_type{}, p);
        few_taken = few_blocks_taken(r, before);
    }
}

// Reads the whole blocks from `at` on, making a block's mask only for the
// blocks that have hits: for where the mask takes many steps
// (notes_hit_blocks) and there are fewer candidates than blocks, so that
// most blocks have none. A stretch is read in two steps: the blocks'
// minima first, noting without a branch those below the bound, then the
// hits of the blocks noted, which the L1 cache still holds. Which blocks
// have hits is then the count of one loop, not a branch at every block. A
// cut in the second step lowers the bound, and a block noted before it may
// then have none.
template <int few, int capacity, typename prefetch>
inline void read_noting(far_read<capacity>& r, prefetch p)
{
    constexpr auto step = static_cast<position32>(block_length);
    position32 noted_block[read_stretch_blocks];
    while (r.at != r.whole_blocks_end) {
        const position32 stretch_end = end_of_stretch(r);
        int noted = 0;
        for (; r.at != stretch_end; r.at += step) {
            noted_block[noted] = r.at;
            noted += lanes_below(reduce_block(r, p), r.bound) != 0 ? 1 : 0;
            end_block(r);
        }
        for (int j = 0; j < noted; ++j) {
            make_room_if_full(r);
            take_block_hits<few>(r, noted_block[j]);
        }
    }
}

// Reads the whole blocks of F, `noting` or choosing, with a `prefetch` of
// the blocks ahead or without.
template <int few, bool noting, int capacity, typename prefetch>
inline void read_whole_blocks(far_read<capacity>& r, prefetch p)
{
    if constexpr (noting)
        read_noting<few>(r, p);
    else
        read_choosing<few>(r, p);
}

// Ends the read with the elements from `at` to `last`, past the whole
// blocks: settles the list's count and what it found, takes the rest one by
// one, and closes the last superblock.
template <int capacity>
inline void finish_far_read(far_read<capacity>& r, const value32* last)
{
    candidate_list<capacity>& candidates = r.candidates;
    const value32* p = r.first + r.at;
    const int count = static_cast<int>(r.next - r.values);
    candidates.count = count;
    candidates.found = count + r.removed;
    value32 rest = horizontal_min(r.superblock);
    const bool tail = p != last;
    for (; p != last; ++p) {
        rest = std::min(rest, *p);
        collect_one(candidates, r.first, p);
    }
    if (r.left != r.per_superblock || tail)
        r.m.minimum[r.superblocks++] = rest;
    r.m.count = r.superblocks;
}

// The one read of F = [far, last), with the bound `guessed_bound` (the
// largest value, or more, when there is no guess). Returns whether the
// candidates are complete: every far element that a pass of the group can
// select, less any that hold the largest value (3). Each block is read
// once, into its minimum and the mask of its elements below the bound.
// Where many blocks have hits, as on long random suffixes, which blocks
// have some is a coin toss, and a block's hits are written without a branch
// on whether there are any (see simd/target_common.h); up to `few` of them are
// written one by one. When `noting`, the blocks with hits are noted
// first, and the mask is made only for them (read_noting).
template <int few, bool noting, int capacity>
__attribute__((noinline)) bool
read_far_region(candidate_list<capacity>& candidates, superblock_minima<capacity>& m,
                const value32* first, const value32* far, const value32* last,
                std::int64_t guessed_bound)
{
    const bool guessed = guessed_bound < largest_value;
    far_read<capacity> r =
        start_far_read(candidates, m, first, far, last, guessed, guessed_bound);
    // On a suffix long enough to come from memory (why: see
    // read_prefetch_bytes, tuning.h), the blocks ahead are asked for as each
    // is read. Whether to is settled once for the read, by reading through
    // one of two copies of the loop, so that the loop tests nothing for it
    // at each block.
    if (last - far >= prefetched_read_length)
        read_whole_blocks<few, noting>(r, std::true_type{});
    else
        read_whole_blocks<few, noting>(r, std::false_type{});
    finish_far_read(r, last);
    SELSORT_CHECK(m.count <= m.max_superblocks && m.count * m.length >= last - far &&
                  (m.count - 1) * m.length < last - far);

    SELSORT_COUNT(elements_read, last - far);
    SELSORT_COUNT(candidates, candidates.found);
    if (candidates.found > candidates.budget) {
        SELSORT_COUNT(budget_exceeded, 1);
        return false;
    }
    const bool complete =
        !guessed || candidates.found >= candidates.wanted ||
        candidates.found + count_below(first, far, static_cast<value32>(guessed_bound)) >=
            candidates.wanted;  // (4)
    SELSORT_COUNT(guess_held, complete ? 1 : 0);
    SELSORT_COUNT(too_few_below, complete ? 0 : 1);
    return complete;
}

// read_far_region, writing one by one as many hits of a block as most
// blocks below the bound may be expected to hold: the group's k candidates
// or a few more are spread over the blocks of F. Where they are fewer than
// the blocks, most blocks have none, and the target may note those that do.
template <int capacity>
inline bool collect_in_one_read(candidate_list<capacity>& candidates,
                                superblock_minima<capacity>& m, const value32* first,
                                const value32* far, const value32* last,
                                std::int64_t guessed_bound)
{
    if (last - far >= block_length * candidates.wanted)
        return read_far_region<few_hits_sparse, notes_hit_blocks>(
            candidates, m, first, far, last, guessed_bound);
    return read_far_region<few_hits, false>(candidates, m, first, far, last,
                                            guessed_bound);
}

// How much a gap between values, or a jump between clusters, changed from
// `before` to `now`, both wider than nothing: within guess_growth_most
// either way, so that one odd gap does not send the bound past every value.
inline double change_between(std::uint32_t before, std::uint32_t now)
{
    return std::min(std::max(static_cast<double>(now) / before, 1.0 / guess_growth_most),
                    static_cast<double>(guess_growth_most));
}

// Notes `step`, how far the largest value placed moved in this group, as
// the newest of guess.jumps when it is at least guess_jump_share times the
// spread of the group before: the group's values crossed a gap between
// clusters. Counts the groups since the last jump, and between the last
// two. Returns whether it did.
inline bool note_jump(group_guess& guess, std::int64_t step)
{
    const std::int64_t spread_before =
        std::max(std::int64_t{guess.spreads[0]}, std::int64_t{1});
    if (step <= guess_jump_share * spread_before) {
        guess.since_jump =
            static_cast<std::uint8_t>(std::min(guess.since_jump + 1, 0xff));
        return false;
    }
    guess.period_before = guess.jump_period;
    guess.jump_period = static_cast<std::uint8_t>(std::min(guess.since_jump + 1, 0xff));
    guess.since_jump = 0;
    for (int i = guess_jumps_remembered - 1; i > 0; --i)
        guess.jumps[i] = guess.jumps[i - 1];
    guess.jumps[0] = static_cast<std::uint32_t>(step);
    return true;
}

// Whether the last three jumps, the newest first, grew or shrank in turn,
// the newer change within guess_jump_steadiness of the older: on clusters at
// scales that follow no rule, as on the worst inputs the search found, jumps
// that happened to grow twice say nothing of the next, and a reach taken
// from them cost those inputs a fifth to a half more time.
inline bool jumps_change_steadily(const std::uint32_t* j)
{
    if (j[2] == 0 || !((j[0] > j[1] && j[1] > j[2]) || (j[0] < j[1] && j[1] < j[2])))
        return false;
    const double newer = change_between(j[1], j[0]);
    const double older = change_between(j[2], j[1]);
    return newer <= older * guess_jump_steadiness &&
           older <= newer * guess_jump_steadiness;
}

// Notes whether the read just made, with `taken` candidates for `passes`
// passes, missed, when a bound from the jumps served it (see
// guess_jump_miss_per_pass, tuning.h), and clears that mark. Returns
// whether the jumps may still be followed: on clusters whose jumps only
// seem to follow a trend, as on some worst inputs the search found, such
// a bound took whole clusters, and cut again and again.
inline bool note_jump_miss(group_guess& guess, int taken, int passes)
{
    if ((guess.jump_record & 1) != 0 && taken > guess_jump_miss_per_pass * passes)
        guess.jump_record = static_cast<std::uint8_t>(guess.jump_record + 2);
    guess.jump_record &= ~1U;
    return guess.jump_record < 2 * guess_jump_misses_most;
}

// The next group most likely needs about the next k values in order, which
// span about as much as the largest of this group's spread and the last few
// steps between groups (steps that vary, as on clusters with jumps, make the
// largest of them the one to cover). Where the spacing of the values
// changes with them, as on values spaced geometrically, the last spread
// says little of the next: a spread that grew from the group before is
// taken to grow as much again, twice over, since a bound too low costs
// another look at the suffix and one too high only candidates; and a step
// remembered from a group whose values spread wider counts for as much less,
// so that values spaced ever closer do not keep a reach that takes half the
// suffix; both only where the spreads say so (below).
// On clusters whose jumps widen or narrow as they go, as on signed powers
// of two with noise, a cluster a group or two, the steps remembered say how
// far the last jump went, not the next, and the next group's bound falls
// short of the next cluster, or reaches clusters past it. A step much wider
// than the spread before it is a jump (note_jump); when the last three
// jumps grew, or shrank, one after the other, the next is taken to change
// as the last did, with guess_gap_margin, in place of the steps. It is due
// from one group before as many have passed since the last jump as came
// between the last two: until then the values go on within their cluster,
// and the bound covers their spread alone, not the next cluster as well,
// which on clusters of several groups each took cuts in every group. A
// group that just jumped spread mostly over the jump: its values are
// taken to spread as the group's before it did, grown as the jump did.
// A trend of jumps can be chance, and a bound from it then takes whole
// clusters: after guess_jump_misses_most reads that such bounds served
// took too many candidates, the guess follows the jumps no more
// (note_jump_miss).
// Above that reach the bound leaves a margin of a few standard
// deviations of the spread of k random values, this group's spread over the
// square root of k: a tight bound takes few more candidates than the group
// needs. The margin scales with the spread, not the reach: a jump remembered
// says how far the values may go, not how much they scatter, and a margin of
// a jump's share would take the values past the next jump as well.
// On few values of many copies each, a group's last cut ends `tied`, on one
// value with more copies than the group needs and many in the list (see
// many_copies_share, tuning.h), and spreads and steps say nothing of where
// the next value lies: a group of copies of one value has no spread, and a
// reach from the gap before runs past every value up to zero where the gaps
// shrink, as on signed powers of two, so that each cut of the next read
// takes a value less. There the next group needs the rest
// of that value and the next value above it. The group's cuts dropped
// `least_dropped`, a value above those placed, which stays in the suffix,
// and the bound goes just above it; when they dropped none, the next gap is
// taken to change as the last two did, with a margin.
inline void carry_guess(group_guess& guess, value32 first_placed, value32 last_placed,
                        int passes, int taken, bool tied, value32 least_dropped)
{
    const std::int64_t spread = std::int64_t{last_placed} - first_placed;
    const std::int64_t step =
        guess.last_placed == group_guess::none ? 0 : last_placed - guess.last_placed;
    const std::int64_t scatter = std::max(spread, std::int64_t{1});
    const auto scattered = static_cast<double>(scatter);
    // Only spreads that rose, or fell, group after group say that the
    // spacing grows or shrinks: spreads that come and go, as on clusters
    // with jumps, do not, nor does a group that placed copies of one value,
    // whose spread is none. Growth counts up to guess_growth_most.
    bool growing = spread > 1;
    bool shrinking = spread > 0;
    for (int i = 0; i < guess_steps_remembered; ++i) {
        const std::int64_t later = i == 0 ? scatter : guess.spreads[i - 1];
        growing &= later > guess.spreads[i] && guess.spreads[i] > 1;
        shrinking &= later < guess.spreads[i];
    }
    const double growth =
        growing ? std::min(scattered / static_cast<double>(guess.spreads[0]),
                           static_cast<double>(guess_growth_most))
                : 1.0;
    const double spread_reach = scattered * growth * growth;
    double reach = std::max(spread_reach, static_cast<double>(step));
    const double now = shrinking ? scattered : std::numeric_limits<double>::infinity();
    for (int i = 0; i < guess_steps_remembered; ++i) {
        const auto then =
            static_cast<double>(std::max(guess.spreads[i], std::uint32_t{1}));
        reach = std::max(reach,
                         static_cast<double>(guess.steps[i]) * std::min(1.0, now / then));
    }
    const bool jumped = note_jump(guess, step);
    const std::uint32_t* const j = guess.jumps;
    if (note_jump_miss(guess, taken, passes) && jumps_change_steadily(j) &&
        std::abs(guess.jump_period - guess.period_before) <= 1) {
        guess.jump_record |= 1;
        const double change = change_between(j[1], j[0]);
        const bool due = guess.since_jump + 2 >= guess.jump_period;
        if (due)
            reach =
                std::max(jumped ? 0.0 : spread_reach, j[0] * change * guess_gap_margin);
        else
            reach = jumped ? guess.spreads[0] * change * guess_gap_margin : spread_reach;
    }
    int root = 1;  // of passes, rounded down
    while ((root + 1) * (root + 1) <= passes)
        ++root;
    // Far above any value, so that it converts exactly: only its order matters.
    const double bound = std::min(
        last_placed + reach + scattered * guess_margin_deviations / root + 1, 4.0e9);
    guess.bound = static_cast<std::int64_t>(bound);
    if (step > 0) {
        guess.gaps[1] = guess.gaps[0];
        guess.gaps[0] = static_cast<std::uint32_t>(step);
    }
    if (tied && least_dropped < largest_value) {
        guess.bound = std::int64_t{least_dropped} + 1;
        guess.jump_record &= ~1U;
    } else if (tied && guess.gaps[1] > 0) {
        guess.jump_record &= ~1U;
        const auto gap = static_cast<double>(guess.gaps[0]);
        guess.bound = static_cast<std::int64_t>(std::min(
            last_placed +
                gap * change_between(guess.gaps[1], guess.gaps[0]) * guess_gap_margin + 1,
            4.0e9));
    }
    for (int i = guess_steps_remembered - 1; i > 0; --i) {
        guess.steps[i] = guess.steps[i - 1];
        guess.spreads[i] = guess.spreads[i - 1];
    }
    guess.steps[0] = static_cast<std::uint32_t>(step);
    guess.spreads[0] = static_cast<std::uint32_t>(scatter);
    guess.last_placed = last_placed;
}

// A first guess when there is none: one element in first_sample_stride of
// [far, last) is looked at, and the bound is set just above the smallest of
// them below which about first_bound_per_pass * k elements can be expected.
// The smallest seen are kept as a heap, largest first: a sorted list would
// take a shift of all of them for each new smallest, as on values that fall
// along the region.
//
// The heap lives in the group's scratch, before the read's minima take it:
// as a local of its own, GCC shared its 3 KiB with other locals in some
// builds and not in others, and the deepest stack moved with it.
template <int capacity> struct first_sample {
    static constexpr int most_kept =
        first_bound_per_pass * capacity / first_sample_stride + 1;
    value32 smallest[most_kept];
};

template <int capacity>
inline std::int64_t sampled_bound(const value32* far, const value32* last, int passes,
                                  first_sample<capacity>& sample)
{
    constexpr int stride = first_sample_stride;
    const int kept = std::max(1, first_bound_per_pass * passes / stride);
    // The heap's order is our own type, so that where the compiler leaves a
    // heap function out of line it is named as selsort's, not as a
    // std::push_heap<int*> that a program's own code may define as well.
    const auto before = [](value32 a, value32 b) { return a < b; };
    int have = 0;
    for (const value32* p = far; last - p > stride; p += stride) {
        if (have < kept) {
            sample.smallest[have++] = *p;
            std::push_heap(sample.smallest, sample.smallest + have, before);
        } else if (*p < sample.smallest[0]) {
            std::pop_heap(sample.smallest, sample.smallest + kept, before);
            sample.smallest[kept - 1] = *p;
            std::push_heap(sample.smallest, sample.smallest + kept, before);
        }
    }
    if (have < kept)
        return group_guess::none;
    return std::int64_t{sample.smallest[0]} + 1;
}

SELSORT_TARGET_END

#endif  // per target
