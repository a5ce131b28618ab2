// SPDX-License-Identifier: MIT
// The sort on several threads at once, each making the textbook exchanges.

#include "exchange_log.h"
#include "input_patterns.h"
#include "next_minima.h"
#include "reference_exchanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

using namespace selsort::internal;

namespace {

using values = std::vector<std::int32_t>;

// Sorts on several threads at once, each of a length that runs a different
// mix of group sizes, and uint32 and float keys among them, all started
// together so that they also race on the sort's first choice of its
// kernels.
TEST(ConcurrentSorts, EachMakesTheTextbookExchanges)
{
    std::mt19937 rng(3);
    std::vector<values> inputs;
    for (const std::size_t n :
         {std::size_t{1000}, std::size_t{1700}, std::size_t{5000}, std::size_t{40000},
          static_cast<std::size_t>(tier_serving(smallest_capacity + 1).from_length) +
              5000})
        inputs.push_back(cluster_jumps(n, 1024, 3, rng));
    std::uniform_int_distribution<std::int32_t> few(0, 9);
    values ties(3000);
    for (std::int32_t& x : ties)
        x = few(rng);
    inputs.push_back(ties);

    std::vector<exchange_log> expected;
    for (const values& v : inputs)
        expected.push_back(tree_exchanges(v));
    // The same values as uint32 and float keys, each in the same order as
    // its int32 under the maps to int32 (sign bit flipped; a negative
    // float's low bits flipped), so that the exchanges are the same.
    std::vector<std::uint32_t> unsigned_keys(inputs[2].size());
    std::vector<float> float_keys(inputs[3].size());
    for (std::size_t i = 0; i < unsigned_keys.size(); ++i)
        unsigned_keys[i] = static_cast<std::uint32_t>(inputs[2][i]) ^ 0x80000000u;
    for (std::size_t i = 0; i < float_keys.size(); ++i) {
        auto bits = static_cast<std::uint32_t>(inputs[3][i]);
        bits ^= bits >> 31 != 0 ? 0x7fffffffu : 0;
        std::memcpy(&float_keys[i], &bits, sizeof bits);
    }
    const auto stored_less = [](auto a, auto b) {
        std::int32_t x, y;
        std::memcpy(&x, &a, sizeof x);
        std::memcpy(&y, &b, sizeof y);
        return x < y;
    };
    exchange_log made_unsigned, made_float;

    std::vector<exchange_log> made(inputs.size());
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        threads.emplace_back([&, i] {
            while (!go.load())
                std::this_thread::yield();
            made[i] = selection_sort_exchanges(inputs[i]);
        });
    threads.emplace_back([&] {
        while (!go.load())
            std::this_thread::yield();
        made_unsigned = reported_exchanges(
            unsigned_keys.data(), static_cast<std::int32_t>(unsigned_keys.size()),
            stored_less);
    });
    threads.emplace_back([&] {
        while (!go.load())
            std::this_thread::yield();
        made_float = reported_exchanges(
            float_keys.data(), static_cast<std::int32_t>(float_keys.size()), stored_less);
    });
    go.store(true);
    for (std::thread& t : threads)
        t.join();
    for (std::size_t i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(made[i], expected[i]) << "n = " << inputs[i].size();
    EXPECT_EQ(made_unsigned, expected[2]) << "uint32 keys";
    EXPECT_EQ(made_float, expected[3]) << "float keys";
}

}  // namespace
