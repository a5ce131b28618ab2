// The pass-group kernel, written once against `vec`, a GCC-style vector of
// int32, and a few primitives on it (load, splat, lane_min, lane_bits,
// any_lane, horizontal_min) that the including namespace defines.
// pass_group.cpp includes this file once per instruction set, so it
// deliberately has no include guard.
//
// Technique. For a group of k passes starting at `first`, the near elements
// [first, s) (k of them, and up to 15 more to align s to 64 bytes) are taken
// as they are. One read of the far region F = [s, last) collects a superset
// of F's k smallest elements by (value, position): blocks of 8 vectors are
// reduced with a min tree, and only a block whose minimum is below the
// current bound is looked at lane by lane. The bound is a guess carried over
// from the previous group, else the largest value; whenever the candidate
// list fills up it is cut to its k smallest, and the bound becomes the k-th
// smallest value. The k passes are then run exactly on a small buffer that
// holds the near elements and the candidates in position order.
//
// Why it is exact. Far elements move only when a pass selects them, so they
// are selected in (value, position) order and at most k of them are: every
// far element outside F's k smallest loses, at every pass of the group, to
// one of those that is still in place. An exchange only moves a near element
// to a position that held a selected candidate, so the buffer, with a slot
// for each such position, always holds every element that can win, in the
// order of their positions; its first minimum is therefore the suffix's. A
// bound rejects only values that at least k collected elements beat or tie
// from earlier positions; a guessed bound is trusted only when at least k
// elements were found below it, and is otherwise dropped and F read again.
// Without a guess, values equal to the largest value are never collected;
// when fewer than k others were found, the missing ones are the first
// positions of F that hold the largest value.
//
// Limits: at most max_group_passes passes, a fixed few KiB of stack, and a
// range of at least min_grouped_length(passes) elements.

constexpr std::ptrdiff_t lanes = sizeof(vec) / sizeof(std::int32_t);
constexpr std::ptrdiff_t block = 8 * lanes;
constexpr int candidate_capacity = 4 * max_group_passes;
// Near elements, candidates, and padding to whole vectors.
constexpr std::ptrdiff_t buffer_capacity =
    max_group_passes + 16 + candidate_capacity + lanes;

// A candidate as one integer that orders by (value, offset): the value with
// its sign bit flipped in the high half, the offset from `first` below it.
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

// The collected far elements, in position order.
struct candidates {
    std::uint64_t key[candidate_capacity];
    int count;
    int wanted;          // k: how many the group needs
    std::int64_t found;  // all ever collected, cut or not
    std::int32_t bound;  // values below it are collected
};

// Keeps the `wanted` smallest keys, in their order, and lowers the bound to
// the largest value kept: a later equal value loses to it by position.
inline void cut_to_smallest(candidates& c)
{
    std::uint64_t sorted[candidate_capacity];
    std::copy(c.key, c.key + c.count, sorted);
    std::nth_element(sorted, sorted + c.wanted - 1, sorted + c.count);
    const std::uint64_t largest_kept = sorted[c.wanted - 1];
    int kept = 0;
    for (int i = 0; i < c.count; ++i)
        if (c.key[i] <= largest_kept)
            c.key[kept++] = c.key[i];
    c.count = kept;
    c.bound = key_value(largest_kept);
}

inline void collect_one(candidates& c, const std::int32_t* first, const std::int32_t* p)
{
    c.key[c.count++] = candidate_key(*p, p - first);
    ++c.found;
    if (c.count == candidate_capacity)
        cut_to_smallest(c);
}

// Collects the lanes of the vector at `p` that are below the bound; a cut
// lowers the bound, which the remaining lanes must then meet too.
inline void collect_vector(candidates& c, const std::int32_t* first,
                           const std::int32_t* p)
{
    for (unsigned hits = lane_bits(load(p) < splat(c.bound)); hits != 0;
         hits &= hits - 1) {
        const std::int32_t* const q = p + __builtin_ctz(hits);
        if (*q < c.bound)
            collect_one(c, first, q);
    }
}

// One read of [far, last): collects every element below the bound.
inline void collect_below_bound(candidates& c, const std::int32_t* first,
                                const std::int32_t* far, const std::int32_t* last)
{
    const std::int32_t* p = far;
    vec bound = splat(c.bound);
    for (; last - p >= block; p += block) {
        const vec m01 = lane_min(load(p), load(p + lanes));
        const vec m23 = lane_min(load(p + 2 * lanes), load(p + 3 * lanes));
        const vec m45 = lane_min(load(p + 4 * lanes), load(p + 5 * lanes));
        const vec m67 = lane_min(load(p + 6 * lanes), load(p + 7 * lanes));
        const vec m = lane_min(lane_min(m01, m23), lane_min(m45, m67));
        if (any_lane(m < bound)) {
            // Rare once the bound has settled.
            for (const std::int32_t* q = p; q != p + block; q += lanes)
                collect_vector(c, first, q);
            bound = splat(c.bound);
        }
    }
    for (; p != last; ++p)
        if (*p < c.bound)
            collect_one(c, first, p);
}

// Adds, in position order, the first positions of [far, last) holding the
// largest value, until `wanted` candidates are there or the range ends.
inline void add_first_largest(candidates& c, const std::int32_t* first,
                              const std::int32_t* far, const std::int32_t* last)
{
    constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    std::uint64_t merged[candidate_capacity];
    int m = 0;
    int i = 0;
    for (const std::int32_t* p = far; p != last && m < c.wanted; ++p) {
        if (*p != largest)
            continue;
        const std::uint64_t key = candidate_key(largest, p - first);
        while (i < c.count && key_offset(c.key[i]) < p - first)
            merged[m++] = c.key[i++];
        if (m < c.wanted)
            merged[m++] = key;
    }
    while (i < c.count)
        merged[m++] = c.key[i++];
    std::copy(merged, merged + m, c.key);
    c.count = m;
}

// The simulation's buffer, whole vectors of slots. Slots change by whole
// vectors too: a scalar store into a vector that is loaded again right away
// would stall on store forwarding at every pass.
inline void set_slot(vec* slots, std::ptrdiff_t slot, std::int32_t value)
{
    static constexpr std::int32_t lane_numbers[] = {0, 1, 2,  3,  4,  5,  6,  7,
                                                    8, 9, 10, 11, 12, 13, 14, 15};
    static_assert(sizeof lane_numbers >= sizeof(vec), "a number for every lane");
    const vec lane_index = load(lane_numbers);
    vec& v = slots[slot / lanes];
    v = lane_index == splat(static_cast<std::int32_t>(slot % lanes)) ? splat(value) : v;
}

// The first slot holding the smallest value, where placed slots hold the
// largest value; when the smallest is the largest value, slot `from`, the
// pass's own, holds it. Every vector is looked at, every pass: a loop count
// that stays the same through the group is predicted, an early exit is not.
inline std::ptrdiff_t first_minimum_slot(const vec* slots, std::ptrdiff_t from,
                                         std::ptrdiff_t vectors)
{
    vec m = slots[0];
    for (std::ptrdiff_t i = 1; i < vectors; ++i)
        m = lane_min(m, slots[i]);
    const std::int32_t smallest = horizontal_min(m);
    if (smallest == std::numeric_limits<std::int32_t>::max())
        return from;
    const vec wanted = splat(smallest);
    std::ptrdiff_t slot = 0;
    for (std::ptrdiff_t i = vectors - 1; i >= 0; --i) {
        const unsigned hits = lane_bits(slots[i] == wanted);
        const std::ptrdiff_t at = i * lanes + __builtin_ctz(hits | (1U << lanes));
        slot = hits != 0 ? at : slot;
    }
    return slot;
}

inline void find_group_minima_with(const std::int32_t* first, const std::int32_t* last,
                                   int passes, std::int64_t& bound_guess,
                                   std::ptrdiff_t* minima)
{
    constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    // The far region starts at a 64-byte boundary, so that its loads never
    // straddle cache lines.
    const std::uintptr_t end_of_near = reinterpret_cast<std::uintptr_t>(first + passes);
    const std::ptrdiff_t near =
        passes +
        static_cast<std::ptrdiff_t>((64 - end_of_near % 64) % 64 / sizeof(std::int32_t));
    const std::int32_t* const far = first + near;

    candidates c;
    c.wanted = passes;
    for (bool guess = bound_guess <= largest;; guess = false) {
        c.count = 0;
        c.found = 0;
        c.bound = guess ? static_cast<std::int32_t>(bound_guess) : largest;
        collect_below_bound(c, first, far, last);
        if (c.found >= passes)
            break;
        if (!guess) {
            add_first_largest(c, first, far, last);
            break;
        }
    }

    std::int32_t buffer[buffer_capacity];
    std::ptrdiff_t offset_of_slot[buffer_capacity];
    std::copy(first, far, buffer);
    for (std::ptrdiff_t i = 0; i < near; ++i)
        offset_of_slot[i] = i;
    for (int i = 0; i < c.count; ++i) {
        buffer[near + i] = key_value(c.key[i]);
        offset_of_slot[near + i] = key_offset(c.key[i]);
    }
    std::ptrdiff_t size = near + c.count;
    while (size % lanes != 0)
        buffer[size++] = largest;
    vec slots[buffer_capacity / lanes];
    std::memcpy(slots, buffer, sizeof(std::int32_t) * static_cast<std::size_t>(size));
    const std::ptrdiff_t vectors = size / lanes;

    std::int32_t first_placed = 0;
    std::int32_t last_placed = 0;
    for (int t = 0; t < passes; ++t) {
        const std::ptrdiff_t slot = first_minimum_slot(slots, t, vectors);
        minima[t] = offset_of_slot[slot];
        last_placed = slots[slot / lanes][slot % lanes];
        if (t == 0)
            first_placed = last_placed;
        // The exchange moves the pass's element to the slot; the placed one
        // leaves the search.
        set_slot(slots, slot, slots[t / lanes][t % lanes]);
        set_slot(slots, t, largest);
    }

    // The next group most likely needs about the next k values in order;
    // three times this group's spread covers them with room to spare.
    bound_guess =
        std::int64_t{last_placed} + 2 * (std::int64_t{last_placed} - first_placed) + 1;
}
