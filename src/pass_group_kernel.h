// SPDX-License-Identifier: MIT
// The pass-group kernel, written once against `vec`, a GCC-style vector of
// int32, three primitives on it (lane_bits, any_lane, horizontal_min) that
// the including namespace defines for its instruction set, and
// `kernel_max_passes`, the largest group its buffers hold.
// pass_group_capacities.h includes this file once per capacity, within each
// instruction set's namespace, so it deliberately has no include guard.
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
// passes then run exactly on a small buffer that holds the near elements and
// the candidates in position order, under two levels of minima, so that a
// pass costs a few vector operations whatever k is.
//
// Why it is exact. Each claim is cited where the code relies on it.
//  (1) Far elements move only when a pass selects them, so they are selected
//      in (value, position) order and at most k of them are: every far
//      element outside F's k smallest loses, at every pass of the group, to
//      one of those that is still in place.
//  (2) Exchanges move elements only among the near positions and the
//      selected ones, so a buffer with a slot for each near position and
//      each of F's k smallest, in position order, always holds every element
//      that can win, in the order of their positions; its first minimum is
//      therefore the suffix's.
//  (3) A far element holding the largest value never needs a slot: the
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
//
// Limits: at most kernel_max_passes passes, a range of at least
// min_grouped_length(passes) elements, and a fixed frame of at most
// 120 bytes for each pass of kernel_max_passes, its cut's included (see the
// README).

constexpr std::ptrdiff_t lanes = sizeof(vec) / sizeof(std::int32_t);
constexpr std::ptrdiff_t block = 64;
constexpr std::ptrdiff_t block_vectors = block / lanes;
constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();

constexpr int candidate_capacity = 3 * kernel_max_passes;
// A wrong guess costs a look at no more than 1/8 of the far region.
constexpr std::ptrdiff_t superblock_capacity = std::ptrdiff_t{8} * kernel_max_passes;
// Near elements, candidates, and padding to whole vectors.
constexpr std::ptrdiff_t buffer_capacity =
    kernel_max_passes + 16 + candidate_capacity + lanes;
constexpr std::ptrdiff_t max_slot_vectors = (buffer_capacity + lanes - 1) / lanes;
constexpr std::ptrdiff_t max_level1_vectors = (max_slot_vectors + lanes - 1) / lanes;
constexpr std::ptrdiff_t max_level2_vectors = (max_level1_vectors + lanes - 1) / lanes;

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

// Calls visit(start, end, minimum) for each chosen superblock, in position
// order.
template <class Visit>
inline void for_each_chosen(const std::uint64_t* is_chosen, const superblock_minima& m,
                            const std::int32_t* far, const std::int32_t* last,
                            Visit visit)
{
    for (std::ptrdiff_t j = 0; j < m.count; ++j) {
        if ((is_chosen[j / 64] >> (j % 64) & 1U) == 0)
            continue;
        const std::int32_t* const start = far + j * m.length;
        visit(start, last - start > m.length ? start + m.length : last, m.minimum[j]);
    }
}

// Calls take(q) for each element q of [p, end) for which wanted(vector of
// values) holds in its lane: vector by vector, then one by one.
template <class Wanted, class Take>
inline void for_each_wanted(const std::int32_t* p, const std::int32_t* end, Wanted wanted,
                            Take take)
{
    for (; end - p >= lanes; p += lanes)
        for (unsigned hits = lane_bits(wanted(load(p))); hits != 0; hits &= hits - 1)
            take(p + __builtin_ctz(hits));
    for (; p != end; ++p)
        if (wanted(splat(*p))[0] != 0)
            take(p);
}

// Counts of values by bucket, with the counts of a run of equal buckets
// kept in a register: equal values come in runs, and counting them in
// memory would make each increment wait on the one before.
struct value_counts : value_buckets {
    std::uint32_t count[1U << bucket_bits];
    std::uint32_t run_bucket = 0;
    std::uint32_t run = 0;

    explicit value_counts(std::int32_t from, std::int32_t to) : value_buckets(from, to)
    {
        std::fill(count, count + buckets, 0U);
    }
    void add(std::int32_t v)
    {
        const std::uint32_t b = bucket_of(v);
        if (b != run_bucket) {
            flush();
            run_bucket = b;
        }
        ++run;
    }
    void flush()
    {
        if (run != 0)
            count[run_bucket] += run;
        run = 0;
    }
};

// One read of the chosen superblocks: how many values lie below c.low, by
// whole vectors, and the counts of those in [c.low, c.high], one by one.
// A superblock whose minimum is above c.high holds neither.
inline std::int64_t count_values(value_counts& c, const std::uint64_t* is_chosen,
                                 const superblock_minima& m, const std::int32_t* far,
                                 const std::int32_t* last)
{
    std::int64_t below = 0;
    const vec lo = splat(c.low);
    const vec hi = splat(c.high);
    for_each_chosen(
        is_chosen, m, far, last,
        [&](const std::int32_t* p, const std::int32_t* end, std::int32_t minimum) {
            if (minimum > c.high)
                return;
            for (; end - p >= lanes; p += lanes) {
                const vec v = load(p);
                below += __builtin_popcount(lane_bits(v < lo));
                for (unsigned hits = lane_bits((v >= lo) & (v <= hi)); hits != 0;
                     hits &= hits - 1)
                    c.add(p[__builtin_ctz(hits)]);
            }
            for (; p != end; ++p) {
                below += *p < c.low ? 1 : 0;
                if (*p >= c.low && *p <= c.high)
                    c.add(*p);
            }
        });
    c.flush();
    return below;
}

// A window of values that likely holds the k-th smallest of the chosen
// superblocks, from one vector in eight of them: from about the k/2-th to
// about the 2k-th. Only a guess; the exact reads check it.
inline std::pair<std::int32_t, std::int32_t>
sampled_window(const std::uint64_t* is_chosen, const superblock_minima& m,
               const std::int32_t* far, const std::int32_t* last, int k, std::int32_t low,
               std::int32_t high)
{
    constexpr std::ptrdiff_t stride = 8 * lanes;
    value_counts c(low, high);
    const vec lo = splat(low);
    const vec hi = splat(high);
    for_each_chosen(
        is_chosen, m, far, last,
        [&](const std::int32_t* p, const std::int32_t* end, std::int32_t /*minimum*/) {
            for (; end - p >= stride; p += stride) {
                const vec v = load(p);
                for (unsigned hits = lane_bits((v >= lo) & (v <= hi)); hits != 0;
                     hits &= hits - 1)
                    c.add(p[__builtin_ctz(hits)]);
            }
        });
    c.flush();
    std::uint32_t from = 0;
    std::uint64_t seen = 0;
    for (; from + 1 < c.buckets && 8 * (seen + c.count[from]) < std::uint64_t(k) / 2;
         ++from)
        seen += c.count[from];
    std::uint32_t to = from;
    for (; to + 1 < c.buckets && 8 * (seen + c.count[to]) < 2 * std::uint64_t(k); ++to)
        seen += c.count[to];
    return {c.bucket_low(from), c.bucket_high(to)};
}

// The value of the k-th smallest element of the chosen superblocks, which
// lies in [low, high], and how many lie below it; or the largest value and
// how many there are, when there are fewer than k. From the sampled
// window, each read narrows the window a thousandfold, or moves it to the side
// where the k-th lies, so a few reads whatever the values and their order,
// and nothing is collected.
inline std::pair<std::int32_t, int>
kth_smallest_value(const std::uint64_t* is_chosen, const superblock_minima& m,
                   const std::int32_t* far, const std::int32_t* last, int k,
                   std::int32_t low, std::int32_t high,
                   std::pair<std::int32_t, std::int32_t> window)
{
    auto [from, to] = window;
    for (;;) {
        value_counts c(from, to);
        std::int64_t below = count_values(c, is_chosen, m, far, last);
        if (below >= k) {  // below the window
            to = from - 1;
            from = low;
            continue;
        }
        std::uint32_t b = 0;
        for (; b < c.buckets && below + c.count[b] < k; ++b)
            below += c.count[b];
        if (b == c.buckets) {  // above it
            if (to == high)
                return {largest, static_cast<int>(below)};  // fewer than k
            from = to + 1;
            to = high;
            continue;
        }
        if (c.shift == 0)
            return {c.bucket_low(b), static_cast<int>(below)};
        from = c.bucket_low(b);
        to = c.bucket_high(b);
    }
}

// The quick way to F's k smallest after a wrong guess, which works when
// the sampled window was about right: the chosen superblocks are read as F
// was, with the bound just above `top` (4). Returns false, and leaves
// nothing taken, when fewer than k lie at or below `top` or the bound fell
// too slowly.
inline bool collect_up_to(far_candidates& c, const std::uint64_t* is_chosen,
                          const superblock_minima& m, const std::int32_t* first,
                          const std::int32_t* far, const std::int32_t* last,
                          std::int32_t top)
{
    start_collection(c, candidate_key(top + 1, 0));  // top is below the largest value
    for_each_chosen(
        is_chosen, m, far, last,
        [&](const std::int32_t* p, const std::int32_t* end, std::int32_t minimum) {
            if (minimum >= bound_value(c))
                return;
            for (; end - p >= block; p += block)
                if (any_lane(block_minimum(p) < splat(bound_value(c))))
                    collect_block(c, first, p);
            for (; p != end; ++p)
                if (*p < bound_value(c))
                    collect_one(c, first, p);
        });
    if (c.found > c.budget || c.found < c.keys.wanted) {
        c.keys.count = 0;
        return false;
    }
    if (c.keys.count > c.keys.wanted)
        cut_to_smallest(c.keys);
    return true;
}

// After a wrong guess: F's k smallest elements exactly, from its k smallest
// superblocks (5). Most often a sampled window of values is right, and
// collecting up to its top gives them, in position order for the buffer.
// Otherwise counting gives the value v of the k-th smallest and how many
// lie below it; then, in position order, those and the first of the
// elements equal to v, which is what (value, position) order keeps.
inline void collect_from_superblocks(far_candidates& c, smallest_keys& chosen,
                                     const superblock_minima& m,
                                     const std::int32_t* first, const std::int32_t* far,
                                     const std::int32_t* last)
{
    smallest_keys& candidates = c.keys;
    const int k = candidates.wanted;
    start_keys(chosen, k, candidate_key(largest, 0));  // (3)
    for (std::ptrdiff_t j = 0; j < m.count; ++j)
        take_key(chosen, candidate_key(m.minimum[j], j));
    if (chosen.count > k)
        cut_to_smallest(chosen);
    candidates.count = 0;
    if (chosen.count == 0)
        return;  // (3): every far element holds the largest value

    std::uint64_t is_chosen[superblock_capacity / 64] = {};
    std::int32_t low = largest;
    std::int32_t high = std::numeric_limits<std::int32_t>::min();
    for (int i = 0; i < chosen.count; ++i) {
        const std::ptrdiff_t j = key_offset(chosen.key[i]);
        is_chosen[j / 64] |= std::uint64_t{1} << (j % 64);
        low = std::min(low, key_value(chosen.key[i]));
        high = std::max(high, key_value(chosen.key[i]));
    }
    // With k superblocks chosen, each holds a value no larger than the
    // largest of their minima, so the k-th smallest value is no larger
    // either; with fewer, any value but the largest may be needed (3).
    if (chosen.count < k)
        high = largest - 1;
    const auto window = sampled_window(is_chosen, m, far, last, k, low, high);
    if (collect_up_to(c, is_chosen, m, first, far, last, window.second))
        return;

    const std::pair<std::int32_t, int> kth_and_below =
        kth_smallest_value(is_chosen, m, far, last, k, low, high, window);
    const std::int32_t kth = kth_and_below.first;
    const int below = kth_and_below.second;
    int ties = kth == largest ? 0 : k - below;
    for_each_chosen(
        is_chosen, m, far, last,
        [&](const std::int32_t* p, const std::int32_t* end, std::int32_t minimum) {
            if (minimum > kth)
                return;
            for_each_wanted(
                p, end,
                [&](vec v) { return ties > 0 ? v <= splat(kth) : v < splat(kth); },
                [&](const std::int32_t* q) {
                    if (*q < kth || (*q == kth && ties-- > 0))
                        candidates.key[candidates.count++] = candidate_key(*q, q - first);
                });
        });
    SELSORT_CHECK(candidates.count <= k);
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

// The buffer the passes run on: slots in position order, placed ones
// holding the largest value; lane j of level1[i] is the minimum of
// slots[i * lanes + j], and lane j of level2[i] that of level1[i * lanes + j].
// A pass looks at the few level-2 vectors, then at one vector of each
// level below.
struct pass_buffer {
    vec slots[max_slot_vectors];
    vec level1[max_level1_vectors];
    vec level2[max_level2_vectors];
    std::int32_t offset_of_slot[buffer_capacity];
    std::ptrdiff_t slot_vectors;
    std::ptrdiff_t level1_vectors;
    std::ptrdiff_t level2_vectors;
};

inline void refresh_minima(pass_buffer& b, std::ptrdiff_t slot_vector)
{
    set_lane(b.level1, slot_vector, horizontal_min(b.slots[slot_vector]));
    const std::ptrdiff_t v1 = slot_vector / lanes;
    set_lane(b.level2, v1, horizontal_min(b.level1[v1]));
}

// The first of the vectors at `v` holding `value`, as vector * lanes + lane.
// Every vector is looked at: a loop count that stays the same through the
// group is predicted, an early exit is not.
inline std::ptrdiff_t first_lane_holding(const vec* v, std::ptrdiff_t count,
                                         std::int32_t value)
{
    const vec wanted = splat(value);
    std::ptrdiff_t first = -1;
    for (std::ptrdiff_t i = count - 1; i >= 0; --i) {
        const unsigned hits = lane_bits(v[i] == wanted);
        const std::ptrdiff_t at = i * lanes + __builtin_ctz(hits | (1U << lanes));
        first = hits != 0 ? at : first;
    }
    SELSORT_CHECK(first >= 0);  // the minima say one of them holds it
    return first;
}

// The first slot holding the smallest value. When that is the largest
// value, every unplaced slot holds it, and slot `from`, the pass's own, is
// the first of them (3).
inline std::ptrdiff_t first_minimum_slot(const pass_buffer& b, std::ptrdiff_t from)
{
    vec m = b.level2[0];
    for (std::ptrdiff_t i = 1; i < b.level2_vectors; ++i)
        m = lane_min(m, b.level2[i]);
    const std::int32_t smallest = horizontal_min(m);
    if (smallest == largest)
        return from;
    const std::ptrdiff_t v1 = first_lane_holding(b.level2, b.level2_vectors, smallest);
    const std::ptrdiff_t v0 = first_lane_holding(b.level1 + v1, 1, smallest) + v1 * lanes;
    return first_lane_holding(b.slots + v0, 1, smallest) + v0 * lanes;
}

// The slots: the near elements, then the candidates, then padding to whole
// vectors at every level (2).
inline void fill_buffer(pass_buffer& b, const std::int32_t* first, std::ptrdiff_t near,
                        const smallest_keys& candidates)
{
    const std::ptrdiff_t filled = near + candidates.count;
    SELSORT_CHECK(filled <= buffer_capacity);
    b.slot_vectors = (filled + lanes - 1) / lanes;
    b.level1_vectors = (b.slot_vectors + lanes - 1) / lanes;
    b.level2_vectors = (b.level1_vectors + lanes - 1) / lanes;
    const auto put = [&b](std::ptrdiff_t slot, std::int32_t value,
                          std::ptrdiff_t offset) {
        // Bytes copied as such: a memcpy here becomes a checked call in
        // fortified builds.
        std::copy_n(reinterpret_cast<const char*>(&value), sizeof value,
                    reinterpret_cast<char*>(b.slots) + slot * sizeof value);
        b.offset_of_slot[slot] = static_cast<std::int32_t>(offset);
    };
    for (std::ptrdiff_t i = 0; i < near; ++i)
        put(i, first[i], i);
    for (int i = 0; i < candidates.count; ++i)
        put(near + i, key_value(candidates.key[i]), key_offset(candidates.key[i]));
    for (std::ptrdiff_t i = filled; i < b.slot_vectors * lanes; ++i)
        put(i, largest, 0);
    for (std::ptrdiff_t i = 0; i < b.level1_vectors; ++i)
        b.level1[i] = splat(largest);
    for (std::ptrdiff_t i = 0; i < b.level2_vectors; ++i)
        b.level2[i] = splat(largest);
    for (std::ptrdiff_t i = 0; i < b.slot_vectors; ++i)
        set_lane(b.level1, i, horizontal_min(b.slots[i]));
    for (std::ptrdiff_t i = 0; i < b.level1_vectors; ++i)
        set_lane(b.level2, i, horizontal_min(b.level1[i]));
}

// The k passes, exactly, on the buffer. Returns the first and the last
// value placed.
inline std::pair<std::int32_t, std::int32_t> run_passes(pass_buffer& b, int passes,
                                                        std::ptrdiff_t* minima)
{
    std::int32_t first_placed = 0;
    std::int32_t last_placed = 0;
    for (int t = 0; t < passes; ++t) {
        const std::ptrdiff_t slot = first_minimum_slot(b, t);
        minima[t] = b.offset_of_slot[slot];
        last_placed = get_lane(b.slots, slot);
        if (t == 0)
            first_placed = last_placed;
        // The exchange moves the pass's element to the slot; the placed one
        // leaves the search.
        set_lane(b.slots, slot, get_lane(b.slots, t));
        set_lane(b.slots, t, largest);
        refresh_minima(b, slot / lanes);
        refresh_minima(b, t / lanes);
    }
    return {first_placed, last_placed};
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
    superblock_minima m;
    start_keys(c.keys, passes, 0);
    const std::int64_t bound =
        guess.bound != group_guess::none ? guess.bound : sampled_bound(far, last, passes);
    if (!collect_in_one_read(c, m, first, far, last, bound)) {
        // The list of chosen superblocks lives in this frame, where it shares
        // space with the pass buffer, whose life does not overlap with it.
        smallest_keys chosen;
        collect_from_superblocks(c, chosen, m, first, far, last);
    }

    pass_buffer b;
    fill_buffer(b, first, near, c.keys);
    const auto placed = run_passes(b, passes, minima);
    carry_guess(guess, placed.first, placed.second);
}
