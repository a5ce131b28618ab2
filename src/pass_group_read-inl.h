// SPDX-License-Identifier: MIT
// Part of the pass-group kernel (see pass_group_kernel.h): the one read of
// the far region, which collects the candidates below a bound and keeps the
// superblocks' minima, and the guess of that bound from group to group.
// Relies on claims (3) and (4).

// The smallest keys seen, up to `capacity` of them; only keys below `limit`
// are taken. A full list is cut to the `wanted` smallest, and the limit
// drops to the largest kept.
struct smallest_keys {
    std::uint64_t key[candidate_capacity];
    int count;
    int wanted;
    int capacity;
    std::uint64_t limit;
};

inline void start_keys(smallest_keys& s, int wanted, std::uint64_t limit)
{
    s.count = 0;
    s.wanted = wanted;
    s.capacity = 3 * wanted;
    s.limit = limit;
}

// Keeps the `wanted` smallest keys in their order: those below the k-th
// smallest value, and the first of those equal to it, since the keys come
// in position order. Rare, so kept out of line: the scan loop stays small.
__attribute__((noinline)) inline void cut_to_smallest(smallest_keys& s)
{
    SELSORT_CHECK(s.count > s.wanted && s.count <= candidate_capacity);
    std::int32_t values[candidate_capacity];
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

inline void take_key(smallest_keys& s, std::uint64_t key)
{
    if (key >= s.limit)
        return;
    s.key[s.count++] = key;
    if (s.count == s.capacity)
        cut_to_smallest(s);
}

// Collection during the read: the list, how many were ever taken, and how
// many may be before the read stops trusting its bound.
struct far_candidates {
    smallest_keys keys;
    int found;
    int budget;
};

// Past the budget the bound fell too slowly (a guess far too high, on
// values that fall along the region), and the superblocks serve instead.
inline void collect_one(far_candidates& c, const std::int32_t* first,
                        const std::int32_t* p)
{
    take_key(c.keys, candidate_key(*p, p - first));
    if (++c.found > c.budget)
        c.keys.limit = 0;  // nothing more is taken
}

inline std::int32_t bound_value(const far_candidates& c)
{
    return key_value(c.keys.limit);
}

// Starts a collection of keys below `limit`, with nothing yet taken.
inline void start_collection(far_candidates& c, std::uint64_t limit)
{
    c.keys.count = 0;
    c.keys.limit = limit;
    c.found = 0;
    c.budget = 12 * c.keys.wanted;
}

// Collects the elements of the block at `p` below the bound (4); a cut
// lowers the bound, which the remaining ones must then meet too. One mask
// for the whole block keeps it to about one mispredicted branch a hit.
inline void collect_block(far_candidates& c, const std::int32_t* first,
                          const std::int32_t* p)
{
    const vec bound = splat(bound_value(c));
    std::uint64_t hits = 0;
    for (std::ptrdiff_t v = 0; v < block_vectors; ++v)
        hits |= std::uint64_t{lane_bits(load(p + v * lanes) < bound)} << (v * lanes);
    for (; hits != 0; hits &= hits - 1) {
        const std::int32_t* const q = p + __builtin_ctzll(hits);
        if (*q < bound_value(c))
            collect_one(c, first, q);
    }
}

// The minimum of each superblock of F: superblock j is the `length`
// elements from far + j * length, the last one cut short by the end.
struct superblock_minima {
    std::int32_t minimum[superblock_capacity];
    std::ptrdiff_t count;
    std::ptrdiff_t length;
};

// How many of the near elements [first, far) lie below `bound`.
inline std::ptrdiff_t count_below(const std::int32_t* first, const std::int32_t* far,
                                  std::int32_t bound)
{
    std::ptrdiff_t below = 0;
    for (const std::int32_t* p = first; p != far; ++p)
        below += *p < bound ? 1 : 0;
    return below;
}

// The one read of F = [far, last). Returns whether the candidates are
// complete: every far element that a pass of the group can select, less any
// that hold the largest value (3).
inline bool collect_in_one_read(far_candidates& c, superblock_minima& m,
                                const std::int32_t* first, const std::int32_t* far,
                                const std::int32_t* last, std::int64_t guess)
{
    const std::ptrdiff_t blocks = (last - far) / block;
    const std::ptrdiff_t per_superblock = blocks / superblock_capacity + 1;
    m.length = per_superblock * block;
    m.count = 0;

    const bool guessed = guess < largest;
    start_collection(
        c, candidate_key(guessed ? static_cast<std::int32_t>(guess) : largest, 0));

    vec bound = splat(bound_value(c));
    vec superblock = splat(largest);
    std::ptrdiff_t left = per_superblock;
    const std::int32_t* p = far;
    for (; last - p >= block; p += block) {
        const vec b = block_minimum(p);
        superblock = lane_min(superblock, b);
        if (any_lane(b < bound)) {
            // Rare once the bound has settled.
            collect_block(c, first, p);
            bound = splat(bound_value(c));
        }
        if (--left == 0) {
            m.minimum[m.count++] = horizontal_min(superblock);
            superblock = splat(largest);
            left = per_superblock;
        }
    }
    std::int32_t rest = horizontal_min(superblock);
    const bool tail = p != last;
    for (; p != last; ++p) {
        rest = std::min(rest, *p);
        if (*p < bound_value(c))
            collect_one(c, first, p);
    }
    if (left != per_superblock || tail)
        m.minimum[m.count++] = rest;
    SELSORT_CHECK(m.count <= superblock_capacity && m.count * m.length >= last - far &&
                  (m.count - 1) * m.length < last - far);

    if (c.found > c.budget)
        return false;
    return !guessed || c.found >= c.keys.wanted ||
           c.found + count_below(first, far, static_cast<std::int32_t>(guess)) >=
               c.keys.wanted;  // (4)
}

// The next group most likely needs about the next k values in order: twice
// this group's spread, or twice the last two steps between groups when
// values jump, covers them with room to spare.
inline void carry_guess(group_guess& guess, std::int32_t first_placed,
                        std::int32_t last_placed)
{
    const std::int64_t spread = std::int64_t{last_placed} - first_placed;
    const std::int64_t step =
        guess.last_placed == group_guess::none ? 0 : last_placed - guess.last_placed;
    const std::int64_t widen =
        std::max({2 * spread, 2 * step, 2 * guess.step, std::int64_t{1}});
    guess.bound = last_placed + widen + 1;
    guess.step = step;
    guess.last_placed = last_placed;
}

// A first guess when there is none: one element in 32 of [far, last) is
// looked at, and the bound is set just above the (2k / 32)-th smallest of
// them, below which about 2k elements can be expected.
inline std::int64_t sampled_bound(const std::int32_t* far, const std::int32_t* last,
                                  int passes)
{
    constexpr int stride = 32;
    constexpr int most_kept = 2 * kernel_max_passes / stride + 1;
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
        return group_guess::none;
    return std::int64_t{smallest[kept - 1]} + 1;
}
