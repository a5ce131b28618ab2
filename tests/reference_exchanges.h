// SPDX-License-Identifier: MIT
// The textbook loop's exchange log in O(n log n), from a tournament tree.
#ifndef SELSORT_TESTS_REFERENCE_EXCHANGES_H
#define SELSORT_TESTS_REFERENCE_EXCHANGES_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "exchange_log.h"

// The same log as textbook_exchanges, fast enough to check the sort at
// millions of elements, where the textbook loop would take hours.
//
// Each leaf holds the value and the position of one element in a single
// unsigned key, value above position, so that the smallest key is the first
// position of the smallest value: the textbook loop's tie rule is then the
// plain order of keys, and no node needs a rule of its own. A placed
// position gets the largest key, which no element can have, since positions
// stay below 2^31; padding up to a power of two gets it too.
inline exchange_log tree_exchanges(std::vector<std::int32_t> v)
{
    using key = std::uint64_t;
    constexpr key placed = std::numeric_limits<key>::max();
    const std::size_t n = v.size();
    const auto key_of = [&v](std::size_t position) {
        // Offsetting by 2^31 keeps the order of signed values in unsigned keys.
        const auto biased = static_cast<key>(static_cast<std::int64_t>(v[position]) -
                                             std::numeric_limits<std::int32_t>::min());
        return biased << 32 | position;
    };

    std::size_t leaves = 1;
    while (leaves < n)
        leaves *= 2;
    // Node k's children are 2k and 2k + 1; the root is node 1, leaf p is
    // node leaves + p.
    std::vector<key> tree(2 * leaves, placed);
    for (std::size_t p = 0; p < n; ++p)
        tree[leaves + p] = key_of(p);
    for (std::size_t k = leaves - 1; k >= 1; --k)
        tree[k] = std::min(tree[2 * k], tree[2 * k + 1]);

    // Above a node whose minimum did not change, nothing changes.
    const auto set_leaf = [&tree, leaves](std::size_t position, key k) {
        std::size_t node = leaves + position;
        tree[node] = k;
        for (node /= 2; node >= 1; node /= 2) {
            const key smaller = std::min(tree[2 * node], tree[2 * node + 1]);
            if (tree[node] == smaller)
                break;
            tree[node] = smaller;
        }
    };

    exchange_log log;
    // Every position before i is placed, so the root is the minimum of [i, n).
    for (std::size_t i = 0; i < n; ++i) {
        const auto m = static_cast<std::size_t>(tree[1] & 0xffffffffu);
        if (m != i) {
            log.emplace_back(static_cast<std::ptrdiff_t>(i),
                             static_cast<std::ptrdiff_t>(m));
            std::swap(v[i], v[m]);
            set_leaf(m, key_of(m));
        }
        set_leaf(i, placed);
    }
    return log;
}

#endif
