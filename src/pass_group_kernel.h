// The pass-group kernel, written once against `vec`, a GCC-style vector of
// int32, and three primitives on it (lane_bits, any_lane, horizontal_min)
// that the including namespace defines for its instruction set.
// pass_group.cpp includes this file once per instruction set, so it
// deliberately has no include guard.
//
// Technique. For a group of k passes starting at `first`, the near elements
// [first, s) (k of them, and up to 15 more to align s to 64 bytes) are taken
// as they are. One read of the far region F = [s, last) collects a superset
// of F's k smallest elements by (value, position): blocks of 8 vectors are
// reduced with a min tree, and only a block whose minimum is below the
// current bound is looked at lane by lane. The bound starts as a guess: the
// previous group's, else one from a sample of F. Whenever the candidate
// list fills up it is cut to its k smallest, and the bound becomes the k-th
// smallest value. The k passes are then run exactly on a small buffer that
// holds the near elements and the candidates in position order, with the
// minimum of each of its vectors kept, so that a pass costs a few vector
// operations.
//
// Why it is exact. Far elements move only when a pass selects them, so they
// are selected in (value, position) order and at most k of them are: every
// far element outside F's k smallest loses, at every pass of the group, to
// one of those that is still in place. Exchanges move elements only among
// the near positions and the candidates' positions, so the buffer, with a
// slot for each of them, always holds every element that can win, in the
// order of their positions; its first minimum is therefore the suffix's. A
// bound rejects only values that at least k collected elements beat or tie
// from earlier positions; a guessed bound is trusted only when at least k
// elements were found below it, and is otherwise widened and F read again.
// Without a guess every value below the largest is collected, and a far
// element holding the largest value never wins: the pass's own element is
// no larger and comes first.
//
// Limits: at most max_group_passes passes, a fixed few KiB of stack, and a
// range of at least min_grouped_length(passes) elements.

constexpr std::ptrdiff_t lanes = sizeof(vec) / sizeof(std::int32_t);
constexpr std::ptrdiff_t block = 8 * lanes;
constexpr int candidate_capacity = 3 * max_group_passes;
// Near elements, candidates, and padding to whole vectors.
constexpr std::ptrdiff_t buffer_capacity =
    max_group_passes + 16 + candidate_capacity + lanes;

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
// Rare, so kept out of line: the scan loop stays small.
__attribute__((noinline)) inline void cut_to_smallest(candidates& c)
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

// Collects the elements of the block at `p` that are below the bound; a cut
// lowers the bound, which the remaining ones must then meet too. One mask
// for the whole block keeps it to about one mispredicted branch a hit.
inline void collect_block(candidates& c, const std::int32_t* first, const std::int32_t* p)
{
    static_assert(block <= 64, "one bit per element of a block");
    const vec bound = splat(c.bound);
    std::uint64_t hits = 0;
    for (std::ptrdiff_t v = 0; v < 8; ++v)
        hits |= std::uint64_t{lane_bits(load(p + v * lanes) < bound)} << (v * lanes);
    for (; hits != 0; hits &= hits - 1) {
        const std::int32_t* const q = p + __builtin_ctzll(hits);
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
            collect_block(c, first, p);
            bound = splat(c.bound);
        }
    }
    for (; p != last; ++p)
        if (*p < c.bound)
            collect_one(c, first, p);
}

// Sets lane `index % lanes` of vectors[index / lanes]. Lanes change by whole
// vectors: a scalar store into a vector that is loaded again right away
// would stall on store forwarding at every pass.
inline void set_lane(vec* vectors, std::ptrdiff_t index, std::int32_t value)
{
    static constexpr std::int32_t lane_numbers[] = {0, 1, 2,  3,  4,  5,  6,  7,
                                                    8, 9, 10, 11, 12, 13, 14, 15};
    static_assert(sizeof lane_numbers >= sizeof(vec), "a number for every lane");
    const vec lane_index = load(lane_numbers);
    vec& v = vectors[index / lanes];
    v = lane_index == splat(static_cast<std::int32_t>(index % lanes)) ? splat(value) : v;
}

inline std::int32_t get_lane(const vec* vectors, std::ptrdiff_t index)
{
    return vectors[index / lanes][index % lanes];
}

constexpr std::ptrdiff_t max_slot_vectors = buffer_capacity / lanes;
constexpr std::ptrdiff_t max_minima_vectors = (max_slot_vectors + lanes - 1) / lanes;

// The buffer the passes run on: slots in position order, placed ones
// holding the largest value, and the minimum of each vector of slots, so
// that a pass looks at a few vectors of minima and then at one of slots.
struct pass_buffer {
    vec slots[max_slot_vectors];
    vec minima[max_minima_vectors];
    std::ptrdiff_t minima_vectors;
};

inline void refresh_minimum(pass_buffer& b, std::ptrdiff_t vector)
{
    set_lane(b.minima, vector, horizontal_min(b.slots[vector]));
}

// The first of the vectors at `v` holding `value`, which one of them does.
// Every vector is looked at: a loop count that stays the same through the
// group is predicted, an early exit is not.
inline std::ptrdiff_t first_lane_holding(const vec* v, std::ptrdiff_t count,
                                         std::int32_t value)
{
    const vec wanted = splat(value);
    std::ptrdiff_t first = 0;
    for (std::ptrdiff_t i = count - 1; i >= 0; --i) {
        const unsigned hits = lane_bits(v[i] == wanted);
        const std::ptrdiff_t at = i * lanes + __builtin_ctz(hits | (1U << lanes));
        first = hits != 0 ? at : first;
    }
    return first;
}

// The first slot holding the smallest value. When that is the largest
// value, every unplaced slot holds it, and slot `from`, the pass's own, is
// the first of them.
inline std::ptrdiff_t first_minimum_slot(const pass_buffer& b, std::ptrdiff_t from)
{
    vec m = b.minima[0];
    for (std::ptrdiff_t i = 1; i < b.minima_vectors; ++i)
        m = lane_min(m, b.minima[i]);
    const std::int32_t smallest = horizontal_min(m);
    if (smallest == std::numeric_limits<std::int32_t>::max())
        return from;
    const std::ptrdiff_t vector =
        first_lane_holding(b.minima, b.minima_vectors, smallest);
    return vector * lanes + first_lane_holding(b.slots + vector, 1, smallest);
}

// After too few were found below a guessed bound: a bound three times as
// far above the smallest of them, or none when none was found.
inline std::int64_t widened_bound(const candidates& c)
{
    if (c.count == 0)
        return no_bound_guess;
    std::int32_t smallest = key_value(c.key[0]);
    for (int i = 1; i < c.count; ++i)
        smallest = std::min(smallest, key_value(c.key[i]));
    return std::int64_t{c.bound} + 2 * (std::int64_t{c.bound} - smallest) + 1;
}

// A first guess when there is none: one element in 32 of [far, last) is
// looked at, and the bound is set just above the (2k / 32)-th smallest of
// them, below which about 2k elements can be expected.
inline std::int64_t sampled_bound(const std::int32_t* far, const std::int32_t* last,
                                  int passes)
{
    constexpr int stride = 32;
    constexpr int most_kept = 2 * max_group_passes / stride;
    const int kept = std::max(1, 2 * passes / stride);
    std::int32_t smallest[most_kept] = {};  // ascending
    int have = 0;
    for (const std::int32_t* p = far; last - p > stride; p += stride) {
        if (have == kept && *p >= smallest[kept - 1])
            continue;
        int i = have < kept ? have++ : kept - 1;
        for (; i > 0 && smallest[i - 1] > *p; --i)
            smallest[i] = smallest[i - 1];
        smallest[i] = *p;
    }
    if (have < kept)
        return no_bound_guess;
    return std::int64_t{smallest[kept - 1]} + 1;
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
    for (std::int64_t bound = bound_guess <= largest ? bound_guess
                                                     : sampled_bound(far, last, passes);
         ;) {
        const bool guessed = bound <= largest;
        c.count = 0;
        c.found = 0;
        c.bound = guessed ? static_cast<std::int32_t>(bound) : largest;
        collect_below_bound(c, first, far, last);
        if (c.found >= passes || !guessed)
            break;
        bound = widened_bound(c);
    }

    // The slots: the near elements, then the candidates, then padding to a
    // whole vector.
    const std::ptrdiff_t filled = near + c.count;
    const std::ptrdiff_t vectors = (filled + lanes - 1) / lanes;
    pass_buffer b;
    b.minima_vectors = (vectors + lanes - 1) / lanes;
    std::int32_t offset_of_slot[buffer_capacity];
    const auto put = [&b, &offset_of_slot](std::ptrdiff_t slot, std::int32_t value,
                                           std::ptrdiff_t offset) {
        std::memcpy(reinterpret_cast<char*>(b.slots) + slot * sizeof value, &value,
                    sizeof value);
        offset_of_slot[slot] = static_cast<std::int32_t>(offset);
    };
    for (std::ptrdiff_t i = 0; i < near; ++i)
        put(i, first[i], i);
    for (int i = 0; i < c.count; ++i)
        put(near + i, key_value(c.key[i]), key_offset(c.key[i]));
    for (std::ptrdiff_t i = filled; i < vectors * lanes; ++i)
        put(i, largest, 0);
    for (std::ptrdiff_t i = 0; i < b.minima_vectors; ++i)
        b.minima[i] = splat(largest);
    for (std::ptrdiff_t i = 0; i < vectors; ++i)
        refresh_minimum(b, i);

    std::int32_t first_placed = 0;
    std::int32_t last_placed = 0;
    for (int t = 0; t < passes; ++t) {
        const std::ptrdiff_t slot = first_minimum_slot(b, t);
        minima[t] = offset_of_slot[slot];
        last_placed = get_lane(b.slots, slot);
        if (t == 0)
            first_placed = last_placed;
        // The exchange moves the pass's element to the slot; the placed one
        // leaves the search.
        set_lane(b.slots, slot, get_lane(b.slots, t));
        set_lane(b.slots, t, largest);
        refresh_minimum(b, slot / lanes);
        refresh_minimum(b, t / lanes);
    }

    // The next group most likely needs about the next k values in order;
    // three times this group's spread covers them with room to spare, and
    // the next value up too when all of this group's were equal.
    const std::int64_t spread = std::int64_t{last_placed} - first_placed;
    bound_guess = last_placed + std::max<std::int64_t>(2 * spread, 1) + 1;
}
