// SPDX-License-Identifier: MIT
// The AVX2 formatter: the digits of eight values at once, in vector lanes.
#include "io/format_int32.h"

#if SELSORT_HAVE_AVX2

#include <immintrin.h>

SELSORT_BEGIN_AVX2

namespace selsort::internal::avx2 {

// `x` / divisor in each 32-bit lane, as (x * multiplier) >> shift on 64-bit
// products of the even and of the odd lanes; exact where the caller says.
inline __m256i divide(__m256i x, std::uint32_t multiplier, int shift)
{
    const __m256i m = _mm256_set1_epi32(static_cast<std::int32_t>(multiplier));
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(x, m), shift);
    const __m256i odd =
        _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), m), shift);
    return _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
}

// Each 16-bit lane y (at most 99) as its two digit characters, the tens
// first: y * 6554 >> 16 is y / 10 there.
inline __m256i digit_pairs(__m256i y)
{
    const __m256i tens = _mm256_mulhi_epu16(y, _mm256_set1_epi16(6554));
    const __m256i ones =
        _mm256_sub_epi16(y, _mm256_mullo_epi16(tens, _mm256_set1_epi16(10)));
    return _mm256_add_epi16(_mm256_or_si256(tens, _mm256_slli_epi16(ones, 8)),
                            _mm256_set1_epi16(0x3030));
}

// Row z moves its characters z on, so that the first significant one comes
// first and the space after the last digit, at 10, is taken with them.
alignas(16) constexpr std::int8_t skip_zeros[10][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1, -1, -1, -1, -1},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1, -1, -1, -1, -1, -1},
    {2, 3, 4, 5, 6, 7, 8, 9, 10, -1, -1, -1, -1, -1, -1, -1},
    {3, 4, 5, 6, 7, 8, 9, 10, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 5, 6, 7, 8, 9, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {5, 6, 7, 8, 9, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {6, 7, 8, 9, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {7, 8, 9, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {8, 9, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
};

// Writes one value from its row (ten digits and a space) and its leading
// zeros and sign, packed as zeros | negative << 8.
inline char* write_value(char* out, __m128i row, std::uint32_t zeros_and_sign)
{
    const std::uint32_t zeros = zeros_and_sign & 0xFF;
    *out = '-';
    out += zeros_and_sign >> 8;
    const __m128i order =
        _mm_load_si128(reinterpret_cast<const __m128i*>(skip_zeros[zeros]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(row, order));
    return out + (11 - zeros);
}

// Writes the eight values at `first`.
inline char* format_eight(const value32* first, char* out)
{
    const __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
    // Eight values of one digit each, as lists of small numbers hold: the
    // digit and a space in each 16-bit lane, the rest skipped.
    const __m256i one_digit = _mm256_cmpgt_epi32(_mm256_set1_epi32(10), values);
    const __m256i not_negative = _mm256_cmpgt_epi32(values, _mm256_set1_epi32(-1));
    if (_mm256_movemask_epi8(_mm256_and_si256(one_digit, not_negative)) == -1) {
        const __m256i pairs = _mm256_packus_epi32(values, values);  // 16-bit, per half
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out),
            _mm_add_epi16(_mm256_castsi256_si128(_mm256_permute4x64_epi64(pairs, 0x08)),
                          _mm_set1_epi16(0x2030)));
        return out + 16;
    }
    // The magnitude as an unsigned lane: -2147483648 stays 2^31.
    const __m256i magnitude = _mm256_abs_epi32(values);
    // Below 2^32, x * 1441151881 >> 57 is x / 10^8; below 10^8,
    // x * 109951163 >> 40 is x / 10^4.
    const __m256i leading = divide(magnitude, 1441151881U, 57);  // at most 21
    const __m256i last_eight = _mm256_sub_epi32(
        magnitude, _mm256_mullo_epi32(leading, _mm256_set1_epi32(100000000)));
    const __m256i high_four = divide(last_eight, 109951163U, 40);
    const __m256i low_four = _mm256_sub_epi32(
        last_eight, _mm256_mullo_epi32(high_four, _mm256_set1_epi32(10000)));

    // In each 128-bit half, for its four values: 16-bit lanes of the four
    // high and then the four low fours, split into hundreds (x * 5243 >> 19
    // is x / 100 below 43,699) and the rest.
    const __m256i fours = _mm256_packus_epi32(high_four, low_four);
    const __m256i hundreds =
        _mm256_srli_epi16(_mm256_mulhi_epu16(fours, _mm256_set1_epi16(5243)), 3);
    const __m256i rest =
        _mm256_sub_epi16(fours, _mm256_mullo_epi16(hundreds, _mm256_set1_epi16(100)));
    const __m256i lead = digit_pairs(_mm256_packus_epi32(leading, leading));
    const __m256i first_pairs = digit_pairs(hundreds);  // of the high four, then the low
    const __m256i second_pairs = digit_pairs(rest);

    // Each value's five pairs and a space in 16-bit lanes, in order: a
    // transpose, as pairs, then fours, then eights of characters.
    const __m256i lead_and_first = _mm256_unpacklo_epi16(lead, first_pairs);
    const __m256i second_and_third =
        _mm256_unpacklo_epi16(second_pairs, _mm256_srli_si256(first_pairs, 8));
    const __m256i last_and_space =
        _mm256_unpackhi_epi16(second_pairs, _mm256_set1_epi16(' '));
    const __m256i fours_01 = _mm256_unpacklo_epi32(lead_and_first, second_and_third);
    const __m256i fours_23 = _mm256_unpackhi_epi32(lead_and_first, second_and_third);
    const __m256i ends_01 = _mm256_unpacklo_epi32(last_and_space, last_and_space);
    const __m256i ends_23 = _mm256_unpackhi_epi32(last_and_space, last_and_space);
    const __m256i rows[4] = {_mm256_unpacklo_epi64(fours_01, ends_01),
                             _mm256_unpackhi_epi64(fours_01, ends_01),
                             _mm256_unpacklo_epi64(fours_23, ends_23),
                             _mm256_unpackhi_epi64(fours_23, ends_23)};

    // The leading zeros of each value's ten digits, by comparisons with the
    // powers of ten (at 10^9 the magnitude is held there, so that 2^31 still
    // compares as positive), and its sign.
    const __m256i held = _mm256_min_epu32(magnitude, _mm256_set1_epi32(1000000000));
    __m256i zeros = _mm256_set1_epi32(9);
    for (const value32 below : below_powers_of_ten)
        zeros =
            _mm256_add_epi32(zeros, _mm256_cmpgt_epi32(held, _mm256_set1_epi32(below)));
    const __m256i zeros_and_sign =
        _mm256_or_si256(zeros, _mm256_slli_epi32(_mm256_srli_epi32(values, 31), 8));
    alignas(32) std::uint32_t each[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(each), zeros_and_sign);

    for (int k = 0; k < 4; ++k)
        out = write_value(out, _mm256_castsi256_si128(rows[k]), each[k]);
    for (int k = 0; k < 4; ++k)
        out = write_value(out, _mm256_extracti128_si256(rows[k], 1), each[4 + k]);
    return out;
}

char* format_run(const value32* first, std::size_t count, char* out)
{
    std::size_t i = 0;
    for (; count - i >= 8; i += 8)
        out = format_eight(first + i, out);
    for (; i < count; ++i)
        out = format_one(first[i], out);
    return out;
}

}  // namespace selsort::internal::avx2

SELSORT_END_AVX2

#endif  // SELSORT_HAVE_AVX2
