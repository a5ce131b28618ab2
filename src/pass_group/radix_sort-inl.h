// SPDX-License-Identifier: MIT
// Part of the pass-group kernel (see kernel-inl.h), built once per target:
// the radix sort that puts the passes' slots in value order and a displaced
// run of ties in position order. Least significant digit first, each round
// stable, so items of equal keys keep the order they came in.
#if defined(SELSORT_PASS_GROUP_RADIX_SORT_INL_H) == defined(SELSORT_TARGET_TOGGLE)
#ifdef SELSORT_PASS_GROUP_RADIX_SORT_INL_H
#undef SELSORT_PASS_GROUP_RADIX_SORT_INL_H
#else
#define SELSORT_PASS_GROUP_RADIX_SORT_INL_H
#endif

#include <algorithm>
#include <cstdint>
#include <utility>

#include "pass_group/tuning.h"
#include "simd/target_list.h"

SELSORT_TARGET_BEGIN

// The digits of a 32-bit key: as many of at most digit_bits as 32 bits take.
constexpr int max_digits = (32 + digit_bits - 1) / digit_bits;

// How a radix sort splits the bits of a spread of keys: into as few digits
// of at most most_bits bits as it takes, of as even widths as they allow;
// none when the spread is 0.
struct digit_split {
    int digits;
    int width;
};
inline digit_split split_into_digits(std::uint32_t spread, int most_bits)
{
    const int bits = spread == 0 ? 0 : 32 - __builtin_clz(spread);
    const int digits = (bits + most_bits - 1) / most_bits;
    return {digits, digits == 0 ? 0 : (bits + digits - 1) / digits};
}

// Turns the counts of `buckets` buckets into where each bucket starts, and
// returns the largest count.
inline std::uint32_t counts_to_starts(std::uint32_t* counts, std::uint32_t buckets)
{
    std::uint32_t sum = 0;
    std::uint32_t largest = 0;
    for (std::uint32_t b = 0; b < buckets; ++b) {
        const std::uint32_t here = counts[b];
        counts[b] = sum;
        sum += here;
        largest = std::max(largest, here);
    }
    return largest;
}

// Sorts items[0, count) by key(item), whose `digits` digits of `width` bits
// hold it, through `spare`, which holds as many. The caller has counted the
// lowest digit into counts[0] (when there are two or more) and the top one
// into counts[digits - 1], whose first top_buckets buckets every item
// falls in; each round but the last two counts the next digit as it goes,
// so that the items are read once a round.
template <int digits, typename Item, typename Key>
inline void sort_by_counted_digits(Item* items, Item* spare, int count,
                                   std::uint32_t (*counts)[1U << digit_bits], int width,
                                   std::uint32_t top_buckets, Key key)
{
    const std::uint32_t mask = (1U << width) - 1;
    Item* from = items;
    Item* to = spare;
    for (int d = 0; d < digits; ++d) {
        std::uint32_t* const start = counts[d];
        counts_to_starts(start, d + 1 < digits ? mask + 1 : top_buckets);
        const int shift = d * width;
        if (d + 2 < digits) {
            std::uint32_t* const next = counts[d + 1];
            std::fill(next, next + mask + 1, 0U);
            for (int i = 0; i < count; ++i) {
                const Item item = from[i];
                const std::uint32_t x = key(item);
                to[start[x >> shift & mask]++] = item;
                ++next[x >> (shift + width) & mask];
            }
        } else {
            for (int i = 0; i < count; ++i) {
                const Item item = from[i];
                to[start[key(item) >> shift & mask]++] = item;
            }
        }
        std::swap(from, to);
    }
    if (from != items)
        std::copy_n(from, count, items);
}

// Sorts items[0, count) by key(item), whose `digits` digits of `width` bits
// hold it, through `spare`, which holds as many, counting each digit in
// `counts` (1 << width of them) before its round.
template <typename Item, typename Key>
inline void sort_by_digits(Item* items, Item* spare, int count, std::uint32_t* counts,
                           int digits, int width, Key key)
{
    const std::uint32_t mask = (1U << width) - 1;
    Item* from = items;
    Item* to = spare;
    for (int d = 0; d < digits; ++d) {
        const int shift = d * width;
        std::fill(counts, counts + mask + 1, 0U);
        for (int j = 0; j < count; ++j)
            ++counts[key(from[j]) >> shift & mask];
        counts_to_starts(counts, mask + 1);
        for (int j = 0; j < count; ++j)
            to[counts[key(from[j]) >> shift & mask]++] = from[j];
        std::swap(from, to);
    }
    if (from != items)
        std::copy_n(from, count, items);
}

// sort_by_digits with digits of about as many bits as count has, so that
// the counts cost no more than the items, and as few as keys up to
// `spread` need; counts holds 1 << digit_bits.
template <typename Item, typename Key>
inline void sort_by_fitting_digits(Item* items, Item* spare, int count,
                                   std::uint32_t* counts, std::uint32_t spread, Key key)
{
    const int most_bits =
        std::clamp(31 - __builtin_clz(static_cast<unsigned>(count)), 4, digit_bits);
    const auto [digits, width] = split_into_digits(spread, most_bits);
    sort_by_digits(items, spare, count, counts, digits, width, key);
}

// Sorts items[0, count), count >= 1, by key(item) with digits that fit
// them (sort_by_fitting_digits): of the keys' own spread, which clustered
// values keep far below that of the range they lie in.
template <typename Item, typename Key>
inline void sort_by_key_digits(Item* items, Item* spare, int count, std::uint32_t* counts,
                               Key key)
{
    std::uint32_t least = key(items[0]);
    std::uint32_t most = least;
    for (int i = 1; i < count; ++i) {
        least = std::min(least, key(items[i]));
        most = std::max(most, key(items[i]));
    }
    if (least != most)
        sort_by_fitting_digits(items, spare, count, counts, most - least,
                               [least, key](Item item) { return key(item) - least; });
}

// Sorts items[0, count) by key(item), stably, by insertion: for items that
// each lie only a few places from where they belong.
template <typename Item, typename Key>
inline void insertion_sort_by(Item* items, int count, Key key)
{
    for (int i = 1; i < count; ++i) {
        const Item item = items[i];
        const std::uint32_t x = key(item);
        int j = i;
        for (; j > 0 && key(items[j - 1]) > x; --j)
            items[j] = items[j - 1];
        items[j] = item;
    }
}

SELSORT_TARGET_END

#endif  // per target
