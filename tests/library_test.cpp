// SPDX-License-Identifier: MIT
// The library's interface beyond the int32 sort: uint32 and float keys at
// their edges, values moved with their keys, the C functions, and a
// callback that throws.
#include "exchange_log.h"
#include "selsort/selection_sort.h"
#include "selsort/selsort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace selsort::internal;

namespace {

// IEEE 754's total order, written here as a radix sort's key would be: the
// bits of a negative float inverted, those of a positive one above them all.
std::uint32_t total_order_key(float x)
{
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits >> 31 != 0 ? ~bits : bits | 0x80000000u;
}

bool total_order_less(float a, float b)
{
    return total_order_key(a) < total_order_key(b);
}

// Element by element: Clang 14 with _FORTIFY_SOURCE=3 miscompiles a vector
// of n elements filled by one memcpy (it writes past what it allocates).
std::vector<float> floats_of(const std::vector<std::uint32_t>& bits)
{
    std::vector<float> v;
    for (const std::uint32_t b : bits) {
        float x;
        std::memcpy(&x, &b, sizeof x);
        v.push_back(x);
    }
    return v;
}

std::vector<std::uint32_t> bits_of(const std::vector<float>& v)
{
    std::vector<std::uint32_t> bits;
    for (const float x : v) {
        std::uint32_t b;
        std::memcpy(&b, &x, sizeof b);
        bits.push_back(b);
    }
    return bits;
}

// While uint32 and float keys are sorted, their storage holds int32s of the
// same order, which is what a callback reading them sees.
template <class Key> bool stored_int32_less(Key a, Key b)
{
    std::int32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x < y;
}

// Every class of float, NaNs of both signs with quiet and signalling
// payloads, and equal bit patterns many times over.
const std::vector<std::uint32_t> float_edges = {
    0x00000000, 0x80000000,              // +0.0, -0.0
    0x00000001, 0x007fffff,              // subnormals
    0x80000001, 0x807fffff,              // negative subnormals
    0x00800000, 0x80800000,              // the smallest normals
    0x3f800000, 0xbf800000,              // 1, -1
    0x7f7fffff, 0xff7fffff,              // the largest finite
    0x7f800000, 0xff800000,              // the infinities
    0x7fc00000, 0x7fc00001, 0x7f800001,  // NaNs: quiet, with a payload, signalling
    0x7fffffff, 0xffc00000, 0xffc00001,  // the largest NaN, negative quiet NaNs
    0xff800001, 0xffffffff};             // a negative signalling NaN, the smallest

const std::vector<std::uint32_t> uint32_edges = {
    0, 1, 2, 0x7ffffffe, 0x7fffffff, 0x80000000, 0x80000001, 0xfffffffe, 0xffffffff};

// Keys drawn from `pool`, or from every value when it is empty.
std::vector<std::uint32_t>
draw_bits(std::size_t n, const std::vector<std::uint32_t>& pool, std::mt19937& rng)
{
    std::vector<std::uint32_t> v(n);
    for (std::uint32_t& x : v)
        x = pool.empty() ? static_cast<std::uint32_t>(rng()) : pool[rng() % pool.size()];
    return v;
}

// One pass at a time, and lengths where every group size but the largest
// runs.
const std::size_t key_lengths[] = {0, 1, 2, 3, 17, 150, 1000, 4500};

TEST(Uint32Keys, SortWithTheTextbookExchanges)
{
    std::mt19937 rng(5);
    for (const bool edges : {true, false}) {
        for (const std::size_t n : key_lengths) {
            const std::vector<std::uint32_t> input =
                draw_bits(n, edges ? uint32_edges : std::vector<std::uint32_t>{}, rng);
            const exchange_log expected = textbook_exchanges_by(input, std::less<>());
            std::vector<std::uint32_t> v = input;
            EXPECT_EQ(reported_exchanges(v.data(), static_cast<std::int32_t>(n),
                                         stored_int32_less<std::uint32_t>),
                      expected)
                << "n = " << n << (edges ? ", edges" : ", any value");
            std::vector<std::uint32_t> sorted = input;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(v, sorted) << "n = " << n;
            std::vector<std::uint32_t> plain = input;
            selsort::selection_sort(plain.data(), static_cast<std::int32_t>(n));
            EXPECT_EQ(plain, sorted) << "n = " << n;
        }
    }
}

TEST(FloatKeys, SortInTotalOrderWithTheTextbookExchanges)
{
    std::mt19937 rng(6);
    for (const bool edges : {true, false}) {
        for (const std::size_t n : key_lengths) {
            const std::vector<float> input = floats_of(
                draw_bits(n, edges ? float_edges : std::vector<std::uint32_t>{}, rng));
            const exchange_log expected = textbook_exchanges_by(input, total_order_less);
            std::vector<float> v = input;
            EXPECT_EQ(reported_exchanges(v.data(), static_cast<std::int32_t>(n),
                                         stored_int32_less<float>),
                      expected)
                << "n = " << n << (edges ? ", edges" : ", any bits");
            // Bit for bit: NaNs keep their payloads and -0.0 its sign.
            std::vector<float> sorted = input;
            std::stable_sort(sorted.begin(), sorted.end(), total_order_less);
            EXPECT_EQ(bits_of(v), bits_of(sorted)) << "n = " << n;
            std::vector<float> plain = input;
            selsort::selection_sort(plain.data(), static_cast<std::int32_t>(n));
            EXPECT_EQ(bits_of(plain), bits_of(sorted)) << "n = " << n;
        }
    }
}

// The order of the edges themselves, as the description of the order
// lists it.
TEST(FloatKeys, EdgesComeOutInTheStatedOrder)
{
    const std::vector<std::uint32_t> ascending = {
        0xffffffff, 0xffc00001, 0xffc00000, 0xff800001, 0xff800000, 0xff7fffff,
        0xbf800000, 0x80800000, 0x807fffff, 0x80000001, 0x80000000, 0x00000000,
        0x00000001, 0x007fffff, 0x00800000, 0x3f800000, 0x7f7fffff, 0x7f800000,
        0x7f800001, 0x7fc00000, 0x7fc00001, 0x7fffffff};
    std::vector<float> v = floats_of({ascending.rbegin(), ascending.rend()});
    selsort::selection_sort(v.data(), static_cast<std::int32_t>(v.size()));
    EXPECT_EQ(bits_of(v), ascending);
}

// Values of several sizes follow their keys: each ends where the key it
// started beside ends, by the textbook's exchanges.
template <std::size_t size> struct record {
    std::uint32_t origin;
    unsigned char padding[size - sizeof(std::uint32_t)];
};

template <class Key, class Value>
void check_values_follow_keys(const std::vector<Key>& input, const exchange_log& expected)
{
    const auto n = static_cast<std::int32_t>(input.size());
    std::vector<Key> keys = input;
    std::vector<Value> values(input.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i].origin = static_cast<std::uint32_t>(i);
        std::memset(values[i].padding, static_cast<int>(i), sizeof values[i].padding);
    }
    selsort::selection_sort_by_key(keys.data(), values.data(), n);
    std::vector<std::uint32_t> origins(input.size());
    for (std::size_t i = 0; i < origins.size(); ++i)
        origins[i] = static_cast<std::uint32_t>(i);
    for (const auto& [i, j] : expected)
        std::swap(origins[static_cast<std::size_t>(i)],
                  origins[static_cast<std::size_t>(j)]);
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(values[i].origin, origins[i]) << "at " << i << " of " << n;
        ASSERT_EQ(values[i].padding[sizeof values[i].padding - 1],
                  static_cast<unsigned char>(origins[i]))
            << "at " << i << " of " << n;
    }
}

template <class Key, class Less>
void check_every_record_size(const std::vector<Key>& input, Less less)
{
    const exchange_log expected = textbook_exchanges_by(input, less);
    check_values_follow_keys<Key, record<8>>(input, expected);
    check_values_follow_keys<Key, record<68>>(input, expected);
    check_values_follow_keys<Key, record<1024>>(input, expected);
}

TEST(SortByKey, ValuesFollowTheirKeys)
{
    std::mt19937 rng(7);
    for (const std::size_t n : key_lengths) {
        std::vector<std::int32_t> ints(n);
        for (std::int32_t& x : ints)
            x = static_cast<std::int32_t>(rng() % 50) - 25;
        check_every_record_size(ints, std::less<>());
        check_every_record_size(draw_bits(n, uint32_edges, rng), std::less<>());
        check_every_record_size(floats_of(draw_bits(n, float_edges, rng)),
                                total_order_less);
    }
}

// The C functions, with the exchanges told to a function through a
// context, and without one.
void log_exchange(void* context, std::int32_t i, std::int32_t j)
{
    static_cast<exchange_log*>(context)->emplace_back(i, j);
}

template <class Key>
using c_sort = void (*)(Key* first, std::int32_t count, selsort_exchange_fn on_exchange,
                        void* context);

template <class Key, class Less>
void check_c_sorts(const std::vector<Key>& input, void (*sort)(Key*, std::int32_t),
                   c_sort<Key> sort_telling, Less less, const char* name)
{
    const auto n = static_cast<std::int32_t>(input.size());
    std::vector<Key> expected_keys = input;
    std::stable_sort(expected_keys.begin(), expected_keys.end(), less);
    // An empty vector's data may be null, which memcmp must not be given.
    const auto same_bits = [&](const std::vector<Key>& v) {
        return v.empty() ||
               std::memcmp(v.data(), expected_keys.data(), v.size() * sizeof(Key)) == 0;
    };
    std::vector<Key> v = input;
    sort(v.data(), n);
    EXPECT_TRUE(same_bits(v)) << name << ", n = " << n;
    v = input;
    exchange_log log;
    sort_telling(v.data(), n, log_exchange, &log);
    EXPECT_TRUE(same_bits(v)) << name << " telling, n = " << n;
    EXPECT_EQ(log, textbook_exchanges_by(input, less)) << name << ", n = " << n;
    v = input;
    sort_telling(v.data(), n, nullptr, nullptr);
    EXPECT_TRUE(same_bits(v)) << name << " with no function to tell, n = " << n;
}

TEST(CInterface, SortsAndTellsTheTextbookExchanges)
{
    std::mt19937 rng(8);
    for (const std::size_t n : key_lengths) {
        std::vector<std::int32_t> ints(n);
        for (std::int32_t& x : ints)
            x = static_cast<std::int32_t>(rng());
        check_c_sorts(ints, selsort_int32, selsort_int32_exchanges, std::less<>(),
                      "int32");
        check_c_sorts(draw_bits(n, uint32_edges, rng), selsort_uint32,
                      selsort_uint32_exchanges, std::less<>(), "uint32");
        check_c_sorts(floats_of(draw_bits(n, float_edges, rng)), selsort_float,
                      selsort_float_exchanges, total_order_less, "float");
    }
    selsort_int32(nullptr, 0);
    selsort_float_exchanges(nullptr, -1, log_exchange, nullptr);
}

TEST(CInterface, StatesWhatTheCppInterfaceDoes)
{
    EXPECT_EQ(SELSORT_SORT_STACK_BYTES, selsort::sort_stack_bytes);
    EXPECT_EQ(selsort_version(), SELSORT_VERSION);
}

// A callback that throws leaves the keys a permutation of the input, and
// uint32 and float keys mapped back.
TEST(Callback, ThatThrowsLeavesTheKeysWhole)
{
    const std::vector<std::uint32_t> bits = {0xbf800000, 0x7fc00001, 0x00000000,
                                             0x80000000, 0xff800000, 0x3f800000};
    std::vector<float> v = floats_of(bits);
    int told = 0;
    EXPECT_THROW(selsort::selection_sort(v.data(), static_cast<std::int32_t>(v.size()),
                                         [&told](std::int32_t, std::int32_t) {
                                             if (++told == 2)
                                                 throw std::runtime_error("stop");
                                         }),
                 std::runtime_error);
    std::vector<std::uint32_t> left = bits_of(v);
    std::vector<std::uint32_t> all = bits;
    std::sort(left.begin(), left.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(left, all);
    // The two exchanges made: -inf to the front, then -1.
    EXPECT_EQ(bits_of(v)[0], 0xff800000u);
    EXPECT_EQ(bits_of(v)[1], 0xbf800000u);
}

}  // namespace
