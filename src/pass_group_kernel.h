// SPDX-License-Identifier: MIT
// The pass-group kernel, written once against `vec`, a GCC-style vector of
// int32, three primitives on it (lane_bits, any_lane, horizontal_min) that
// the including namespace defines for its instruction set, and
// `kernel_max_passes`, the largest group its buffers hold. Its parts:
//   pass_group_read-inl.h    the one read of the suffix and its candidates
//   pass_group_exact-inl.h   the candidates after a wrong guess
//   pass_group_passes-inl.h  the passes, on the near elements and candidates
// pass_group_capacities.h includes this file once per capacity, within each
// instruction set's namespace, so neither it nor its parts have include
// guards.
//
// Technique. For a group of k passes starting at `first`, the near elements
// [first, s) (k of them, and up to 15 more to align s to 64 bytes) are taken
// as they are. One read of the far region F = [s, last) collects a superset
// of F's k smallest elements by (value, position): blocks of 64 elements are
// reduced with a min tree, and only a block whose minimum is below the
// current bound, which a guess sets, is looked at lane by lane. The same
// read keeps the minimum of each of at most superblock_capacity equal runs of
// blocks (superblocks). When the guess was wrong, the candidates come from
// a look at no more than k superblocks, never from another read. The k
// passes then run on the near elements and the candidates alone: those that
// can be placed are put in value order once, by a radix sort, and each pass
// is a few loads and stores, whatever k is.
//
// Why it is exact. Each claim is cited where the code relies on it.
//  (1) Far elements move only when a pass selects them, so they are selected
//      in (value, position) order and at most k of them are: every far
//      element outside F's k smallest loses, at every pass of the group, to
//      one of those that is still in place.
//  (2) Exchanges move elements only among the near positions and the
//      selected ones, so the near elements and F's k smallest always
//      include every element that can win; a pass places the first of them
//      by (value, position).
//  (3) A far element holding the largest value never needs to be held: the
//      pass's own element is no larger and comes first.
//  (4) Read in position order, a value below the bound is collected; once k
//      are held, the bound drops to the k-th smallest held, and a later
//      value equal to it loses to that one by position. A bound set by a
//      guess is trusted only when at least k elements of the suffix, near or
//      far, lie below it: then no pass of the group can select a value at or
//      above it. Without a guess the bound is the largest value, which (3)
//      allows.
//  (5) A superblock that ranks after k others by (minimum, position) holds
//      none of F's k smallest: the first minimum of each of those k comes
//      before every element of it by (value, position). So F's k smallest
//      lie in its k smallest superblocks, and are no larger than the
//      largest of their minima.
//  (6) By (2) the held elements are placed in value order. The element a
//      pass displaces is the one at the pass's own position, and it moves
//      to where the placed one stood; no other element moves.
//  (7) While the elements of one value v are placed, none of them moves: at
//      each such pass the element at the pass's own position either holds
//      v, and is the one placed, since no unplaced element comes before it,
//      or holds a larger value. So they are placed in the order of their
//      positions when the first of them is, which only the displacements
//      of earlier passes can have changed.
//  (8) When at least k held elements are no larger than a value T, no pass
//      places a value above T: an element above it needs no place in the
//      value order, only its moves followed.
//
// Limits: at most kernel_max_passes passes, a range of at least
// min_grouped_length(passes) elements, and a fixed frame, which with the
// frames below it is sort_stack_bytes at most (see selection_sort.h).

constexpr std::ptrdiff_t lanes = sizeof(vec) / sizeof(std::int32_t);
constexpr std::ptrdiff_t block = 64;
constexpr std::ptrdiff_t block_vectors = block / lanes;
constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();

constexpr int candidate_capacity = 3 * kernel_max_passes;
// A wrong guess costs a look at no more than 1/8 of the far region.
constexpr std::ptrdiff_t superblock_capacity = std::ptrdiff_t{8} * kernel_max_passes;
// The near elements: the passes' own, and up to 15 more to align the far
// region.
constexpr std::ptrdiff_t near_capacity = kernel_max_passes + 16;

inline vec load(const std::int32_t* p)
{
    vec v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline vec splat(std::int32_t x)
{
    return vec{} + x;
}

inline vec lane_min(vec a, vec b)
{
    return a < b ? a : b;
}

inline vec block_minimum(const std::int32_t* p)
{
    vec m = load(p);
    for (std::ptrdiff_t v = 1; v < block_vectors; ++v)
        m = lane_min(m, load(p + v * lanes));
    return m;
}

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

// In this order: each part uses the ones before it.
#include "pass_group_read-inl.h"
// The exact path after a wrong guess.
#include "pass_group_exact-inl.h"
// The passes.
#include "pass_group_passes-inl.h"

// The superblocks and the chosen ones among them are done with before the
// passes begin, so the slots take their space: the frame is the larger of
// the two, not their sum.
struct read_scratch {
    superblock_minima minima;
    smallest_keys chosen;
};
union group_scratch {
    read_scratch read;
    pass_slots slots;
};

inline void find_group_minima_with(const std::int32_t* first, const std::int32_t* last,
                                   int passes, group_guess& guess, std::ptrdiff_t* minima)
{
    SELSORT_CHECK(passes >= 1 && passes <= kernel_max_passes);
    SELSORT_CHECK(last - first >= min_grouped_length(passes));
    // The far region starts at a 64-byte boundary, so that its loads never
    // straddle cache lines.
    const std::uintptr_t end_of_near = reinterpret_cast<std::uintptr_t>(first + passes);
    const std::ptrdiff_t near =
        passes +
        static_cast<std::ptrdiff_t>((64 - end_of_near % 64) % 64 / sizeof(std::int32_t));
    const std::int32_t* const far = first + near;

    far_candidates c;
    start_keys(c.keys, passes, 0);
    group_scratch scratch;
    {
        read_scratch& r = *new (&scratch.read) read_scratch;
        const std::int64_t bound = guess.bound != group_guess::none
                                       ? guess.bound
                                       : sampled_bound(far, last, passes);
        if (!collect_in_one_read(c, r.minima, first, far, last, bound))
            collect_from_superblocks(c, r.chosen, r.minima, first, far, last);
    }

    pass_slots& s = *new (&scratch.slots) pass_slots;
    const int placeable = sort_by_value(s, fill_slots(s, first, near, c.keys), passes);
    const auto placed = run_passes(s, placeable, passes, near, minima);
    carry_guess(guess, placed.first, placed.second);
}
