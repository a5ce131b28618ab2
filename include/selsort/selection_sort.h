// SPDX-License-Identifier: MIT
// selsort's C++ interface: the exact selection sort, whose exchanges are the
// textbook loop's, for int32, uint32 and float keys, with each exchange
// reported to a callable of the caller's, or with values moved beside the
// keys. Needs C++17.
//
// What every function here promises:
// - Order: ascending. uint32 by value; float by IEEE 754's total order,
//   -NaN < -inf < ... < -0.0 < +0.0 < ... < +inf < +NaN, NaNs by payload
//   among themselves (a negative NaN the smaller the larger its payload),
//   so that every bit pattern has its place.
// - Exchanges: those of the textbook loop, which at pass i exchanges the
//   element at i with the first smallest of i .. count - 1, and not at all
//   when that is i itself: at most count - 1, none where the minimum already
//   stands. Equal keys are equal bit patterns; the sort is not stable, and
//   for 1 0 0 the exchanges are (0, 1) and (1, 2).
// - Writes: the int32 sorts write only the elements they exchange, so
//   sorted input is never written. The uint32 and float sorts map every key
//   to an int32 of the same order and back, in place, so they write every
//   element even when the keys are already in order; while they run, the
//   keys' storage holds those int32s, so a callback that reads float keys
//   copies their bytes (std::memcpy): read through the float pointer, the
//   int32s just exchanged may not be seen.
// - Count: up to INT32_MAX elements; a count of 0 or less sorts nothing,
//   and the pointers may then be null.
// - Threads: different arrays may be sorted at the same time; nothing but
//   the callback may read or write an array while it is being sorted.
// - Allocation: none. Stack: at most sort_stack_bytes, plus the callback's.
#ifndef SELSORT_SELSORT_SELECTION_SORT_H
#define SELSORT_SELSORT_SELECTION_SORT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "selsort/export.h"
#include "selsort/version.h"

namespace selsort {

// The most stack one sort takes, for whoever runs it on a thread of its own,
// rounded up to whole pages; a thread needs a little more for what its C
// library keeps on it. Measured (the deepest chain is 509,092 bytes with
// GCC 12's x86-64 build, 504,520 with Clang 14's), and held to that by
// selsort's tests.
constexpr std::size_t sort_stack_bytes = std::size_t{500} * 1024;

// Sorts the `count` keys at `first`.
SELSORT_API void selection_sort(std::int32_t* first, std::int32_t count) noexcept;
SELSORT_API void selection_sort(std::uint32_t* first, std::int32_t count) noexcept;
SELSORT_API void selection_sort(float* first, std::int32_t count) noexcept;

// Sorts the `count` keys at `first` and calls on_exchange(i, j), with
// std::int32_t positions i < j, once for each exchange, in the order made,
// after the keys at i and j have been exchanged. The callback is inlined
// here, so that a cheap one costs next to nothing. It must not change the
// keys. If it throws, the exception leaves the sort, the keys part sorted
// (uint32 and float keys mapped back first).
template <class OnExchange>
void selection_sort(std::int32_t* first, std::int32_t count, OnExchange on_exchange);
template <class OnExchange>
void selection_sort(std::uint32_t* first, std::int32_t count, OnExchange on_exchange);
template <class OnExchange>
void selection_sort(float* first, std::int32_t count, OnExchange on_exchange);

// Sorts the `count` keys at `keys` (std::int32_t, std::uint32_t or float),
// and moves the value at the same position of `values` with each key: each
// exchange of keys exchanges their values too, byte for byte, so Value must
// be trivially copyable. Values that cost much to move are where this sort
// pays: each is moved at most once into its place.
template <class Key, class Value>
void selection_sort_by_key(Key* keys, Value* values, std::int32_t count);

// Not part of the stable interface: what the templates above need from the
// library. It may change with any release, and the library's SONAME with it.
namespace detail {

// The most passes one call of find_next_minima serves.
constexpr int max_group_passes = 13312;

// What one call of find_next_minima leaves the next; opaque.
struct minima_state {
    alignas(8) unsigned char bytes[64];
};

// Finds where the minima of the next passes of the sort of [first, last)
// lie, from `position` on, where the passes before have been made: returns
// how many passes it served, and minimum_at[t] is the offset from
// `position` of the first smallest key of [position + t, last) once the
// exchanges of passes 0 to t - 1 have been made. Returns 0 when no pass is
// left. The call with `position` equal to `first` starts the sort afresh.
SELSORT_API int find_next_minima(minima_state& state, const std::int32_t* first,
                                 const std::int32_t* position, const std::int32_t* last,
                                 std::int32_t* minimum_at) noexcept;

// Map the keys to int32s of the same order in place, and back.
SELSORT_API std::int32_t* map_to_int32(std::uint32_t* first, std::int32_t count) noexcept;
SELSORT_API void map_from_int32(std::uint32_t* first, std::int32_t count) noexcept;
SELSORT_API std::int32_t* map_to_int32(float* first, std::int32_t count) noexcept;
SELSORT_API void map_from_int32(float* first, std::int32_t count) noexcept;

// Asks for nothing ahead.
struct no_look_ahead {
    static constexpr int passes = 0;
    void operator()(const std::int32_t*) const {}
};

// The sort's loop: each pass's exchange, exchange(position, minimum), with
// the minima that next_minima(position, last, minimum_at) finds (as
// find_next_minima does) for as many passes at a time as it says; and
// look_ahead(minimum) LookAhead::passes passes before each exchange.
template <class NextMinima, class Exchange, class LookAhead = no_look_ahead>
void run_passes(std::int32_t* first, std::int32_t count, NextMinima next_minima,
                Exchange exchange, LookAhead look_ahead = {})
{
    if (count <= 0)
        return;
    std::int32_t* const last = first + count;
    std::int32_t* position = first;
    std::int32_t minimum_at[max_group_passes];
    for (int passes; (passes = next_minima(position, last, minimum_at)) != 0;) {
        std::int32_t* const group = position;
        const auto ask_ahead = [&](int t) {
            if (minimum_at[t] != t)
                look_ahead(group + minimum_at[t]);
        };
        for (int t = 0; t < passes && t < LookAhead::passes; ++t)
            ask_ahead(t);
        for (int t = 0; t < passes; ++t, ++position) {
            if (t + LookAhead::passes < passes)
                ask_ahead(t + LookAhead::passes);
            if (minimum_at[t] != t)
                exchange(position, group + minimum_at[t]);
        }
    }
}

// Tells the CPU that the `bytes` at `at` are soon to be written.
inline void prefetch_for_writing([[maybe_unused]] const void* at,
                                 [[maybe_unused]] std::size_t bytes)
{
#if defined(__GNUC__)
    // Every line the bytes touch, from the one that holds the first.
    const auto first = reinterpret_cast<std::uintptr_t>(at);
    for (std::uintptr_t line = first - first % 64; line < first + bytes; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
    // A prefetch neither reads nor writes, so the compiler may otherwise
    // split the loop in two, every prefetch of a group before its first
    // exchange, which would fetch them all too early (GCC 12 was seen to).
    __asm__ __volatile__("" ::: "memory");
#endif
}

// Exchanges the `bytes` at `a` and `b` a 64-byte piece at a time, so that
// each is read and written once.
inline void exchange_bytes(unsigned char* a, unsigned char* b, std::size_t bytes)
{
    unsigned char held_a[64], held_b[64];
    std::size_t at = 0;
    for (; at + 64 <= bytes; at += 64) {
        std::memcpy(held_a, a + at, 64);
        std::memcpy(held_b, b + at, 64);
        std::memcpy(a + at, held_b, 64);
        std::memcpy(b + at, held_a, 64);
    }
    const std::size_t rest = bytes - at;
    std::memcpy(held_a, a + at, rest);
    std::memcpy(held_b, b + at, rest);
    std::memcpy(a + at, held_b, rest);
    std::memcpy(b + at, held_a, rest);
}

// Asks for the value that the exchange with the key at `minimum` will
// write, some passes before it, so that values scattered through memory
// arrive in time (the pass's own position the CPU fetches ahead by
// itself): about 32 cache lines in flight, which measured best.
template <class Value> struct fetch_values_ahead {
    static constexpr int passes = sizeof(Value) >= 512  ? 4
                                  : sizeof(Value) >= 64 ? int{2048 / sizeof(Value)}
                                                        : 32;
    const std::int32_t* keys;
    Value* values;

    void operator()(const std::int32_t* minimum) const
    {
        prefetch_for_writing(values + (minimum - keys), sizeof(Value));
    }
};

// uint32 or float keys seen as int32s of the same order while this lives.
template <class Key> class int32_view {
public:
    int32_view(Key* first, std::int32_t count) noexcept
        : first_(first), count_(count), as_int32_(map_to_int32(first, count))
    {
    }
    ~int32_view() { map_from_int32(first_, count_); }
    int32_view(const int32_view&) = delete;
    int32_view& operator=(const int32_view&) = delete;

    std::int32_t* first() const { return as_int32_; }

private:
    Key* first_;
    std::int32_t count_;
    std::int32_t* as_int32_;
};

}  // namespace detail

template <class OnExchange>
void selection_sort(std::int32_t* first, std::int32_t count, OnExchange on_exchange)
{
    detail::minima_state state;
    detail::run_passes(
        first, count,
        [&state, first](const std::int32_t* position, const std::int32_t* last,
                        std::int32_t* minimum_at) {
            return detail::find_next_minima(state, first, position, last, minimum_at);
        },
        [first, &on_exchange](std::int32_t* a, std::int32_t* b) {
            std::swap(*a, *b);
            on_exchange(static_cast<std::int32_t>(a - first),
                        static_cast<std::int32_t>(b - first));
        });
}

template <class OnExchange>
void selection_sort(std::uint32_t* first, std::int32_t count, OnExchange on_exchange)
{
    const detail::int32_view<std::uint32_t> keys(first, count);
    selection_sort(keys.first(), count, std::move(on_exchange));
}

template <class OnExchange>
void selection_sort(float* first, std::int32_t count, OnExchange on_exchange)
{
    const detail::int32_view<float> keys(first, count);
    selection_sort(keys.first(), count, std::move(on_exchange));
}

template <class Key, class Value>
void selection_sort_by_key(Key* keys, Value* values, std::int32_t count)
{
    static_assert(std::is_same<Key, std::int32_t>::value ||
                      std::is_same<Key, std::uint32_t>::value ||
                      std::is_same<Key, float>::value,
                  "selsort sorts std::int32_t, std::uint32_t or float keys");
    static_assert(std::is_trivially_copyable<Value>::value,
                  "selection_sort_by_key moves values byte for byte");
    if constexpr (!std::is_same<Key, std::int32_t>::value) {
        const detail::int32_view<Key> as_int32(keys, count);
        selection_sort_by_key(as_int32.first(), values, count);
    } else {
        detail::minima_state state;
        const auto value_of = [keys, values](const std::int32_t* key) {
            return reinterpret_cast<unsigned char*>(values + (key - keys));
        };
        detail::run_passes(
            keys, count,
            [&state, keys](const std::int32_t* position, const std::int32_t* last,
                           std::int32_t* minimum_at) {
                return detail::find_next_minima(state, keys, position, last, minimum_at);
            },
            [&value_of](std::int32_t* a, std::int32_t* b) {
                detail::exchange_bytes(value_of(a), value_of(b), sizeof(Value));
                std::swap(*a, *b);
            },
            detail::fetch_values_ahead<Value>{keys, values});
    }
}

}  // namespace selsort

#endif
