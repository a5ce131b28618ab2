// SPDX-License-Identifier: MIT
// The library's C++ entry points: the sorts of int32, uint32 and float keys,
// and what the header's templates ask of the library.
#include "selsort/selection_sort.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "element_types.h"
#include "next_minima.h"

using selsort::internal::find_next_minima_with;
using selsort::internal::group_guess;
using selsort::internal::passes_per_read;
using selsort::internal::position32;
using selsort::internal::selection_sort_by;
using selsort::internal::value32;

namespace {

static_assert(sizeof(group_guess) <= sizeof(selsort::detail::minima_state) &&
                  alignof(group_guess) <= alignof(selsort::detail::minima_state),
              "the header's opaque state must hold the group's guess");

// IEEE 754's total order, with the bits read as a signed int32: the
// positive floats already ascend with their bits; the negative ones
// descend, so their 31 low bits are flipped. Its own inverse, since the
// sign stays.
std::uint32_t float_bits_in_order(std::uint32_t bits)
{
    const std::uint32_t negative = 0u - (bits >> 31);
    return bits ^ (negative >> 1);
}

// Offsetting by 2^31 orders unsigned values as signed ones; its own inverse.
void flip_sign_bits(std::uint32_t* first, position32 count)
{
    for (position32 i = 0; i < count; ++i)
        first[i] ^= 0x80000000u;
}

// The guess kept in `state` between the calls of one sort, made afresh at
// its first.
group_guess& guess_in(selsort::detail::minima_state& state, bool fresh)
{
    if (fresh)
        return *new (state.bytes) group_guess{};
    return *std::launder(reinterpret_cast<group_guess*>(state.bytes));
}

void map_float_bits(float* first, position32 count)
{
    for (position32 i = 0; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &first[i], sizeof bits);
        bits = float_bits_in_order(bits);
        std::memcpy(&first[i], &bits, sizeof bits);
    }
}

}  // namespace

namespace selsort {

void selection_sort(std::int32_t* first, std::int32_t count) noexcept
{
    selection_sort_by(first, count, [](value32* a, value32* b) { std::iter_swap(a, b); });
}

void selection_sort(std::uint32_t* first, std::int32_t count) noexcept
{
    const detail::int32_view<std::uint32_t> keys(first, count);
    selection_sort(keys.first(), count);
}

void selection_sort(float* first, std::int32_t count) noexcept
{
    const detail::int32_view<float> keys(first, count);
    selection_sort(keys.first(), count);
}

namespace detail {

int find_next_minima(minima_state& state, const std::int32_t* first,
                     const std::int32_t* position, const std::int32_t* last,
                     std::int32_t* minimum_at) noexcept
{
#if SELSORT_HAVE_PASS_GROUPS
    constexpr auto group_minima = internal::find_group_minima;
#else
    constexpr std::nullptr_t group_minima = nullptr;
#endif
    return find_next_minima_with(position, last, guess_in(state, position == first),
                                 minimum_at, passes_per_read, group_minima);
}

// The keys' storage then holds int32s, which the sort reads as such.
std::int32_t* map_to_int32(std::uint32_t* first, std::int32_t count) noexcept
{
    flip_sign_bits(first, count);
    return reinterpret_cast<std::int32_t*>(first);
}

void map_from_int32(std::uint32_t* first, std::int32_t count) noexcept
{
    flip_sign_bits(first, count);
}

std::int32_t* map_to_int32(float* first, std::int32_t count) noexcept
{
    map_float_bits(first, count);
    // The floats' storage now holds int32s, which is what the cast means.
    // cppcheck-suppress invalidPointerCast
    return reinterpret_cast<std::int32_t*>(first);
}

void map_from_int32(float* first, std::int32_t count) noexcept
{
    map_float_bits(first, count);
}

}  // namespace detail

}  // namespace selsort
