// SPDX-License-Identifier: MIT
// The AVX-512 formatter: the digits of sixteen values at once, and each
// value's characters kept by a byte compress.
#include "io/format_int32.h"

#if SELSORT_HAVE_AVX512

#include <immintrin.h>

SELSORT_BEGIN_AVX512_WARNINGS
SELSORT_BEGIN_AVX512_VBMI2

namespace selsort::internal::avx512 {

// `x` / divisor in each 32-bit lane, as (x * multiplier) >> shift on 64-bit
// products of the even and of the odd lanes; exact where the caller says.
inline __m512i divide(__m512i x, std::uint32_t multiplier, int shift)
{
    const __m512i m = _mm512_set1_epi32(static_cast<std::int32_t>(multiplier));
    const __m512i even = _mm512_srli_epi64(_mm512_mul_epu32(x, m), shift);
    const __m512i odd =
        _mm512_srli_epi64(_mm512_mul_epu32(_mm512_srli_epi64(x, 32), m), shift);
    return _mm512_or_si512(even, _mm512_slli_epi64(odd, 32));
}

// Each 16-bit lane y (at most 99) as its two digit characters, the tens
// first: y * 6554 >> 16 is y / 10 there.
inline __m512i digit_pairs(__m512i y)
{
    const __m512i tens = _mm512_mulhi_epu16(y, _mm512_set1_epi16(6554));
    const __m512i ones =
        _mm512_sub_epi16(y, _mm512_mullo_epi16(tens, _mm512_set1_epi16(10)));
    return _mm512_add_epi16(_mm512_or_si512(tens, _mm512_slli_epi16(ones, 8)),
                            _mm512_set1_epi16(0x3030));
}

// Writes the `rounds` times sixteen values at `first`, in one function so
// that the constants stay in registers from round to round.
inline char* format_sixteens(const value32* first, std::size_t rounds, char* out)
{
    for (; rounds != 0; --rounds, first += 16) {
        const __m512i values = _mm512_loadu_si512(first);
        // Sixteen values of one digit each, as lists of small numbers hold:
        // the digit and a space in each 16-bit lane, the rest skipped.
        if (_mm512_cmplt_epu32_mask(values, _mm512_set1_epi32(10)) == 0xFFFF) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                                _mm256_add_epi16(_mm512_cvtepi32_epi16(values),
                                                 _mm256_set1_epi16(0x2030)));
            out += 32;
            continue;
        }
        // Lane l of 128 bits gets values l, 4 + l, 8 + l and 12 + l, so that
        // after the transpose below row k holds values 4k to 4k + 3.
        const __m512i order =
            _mm512_set_epi32(15, 11, 7, 3, 14, 10, 6, 2, 13, 9, 5, 1, 12, 8, 4, 0);
        // The magnitude as an unsigned lane: -2147483648 stays 2^31.
        const __m512i magnitude =
            _mm512_abs_epi32(_mm512_permutexvar_epi32(order, values));
        // x / 10^8 and x / 10^4 with the AVX2 formatter's constants, whose
        // ranges of exactness format_int32_avx2.cpp gives.
        const __m512i leading = divide(magnitude, 1441151881U, 57);  // at most 21
        const __m512i last_eight = _mm512_sub_epi32(
            magnitude, _mm512_mullo_epi32(leading, _mm512_set1_epi32(100000000)));
        const __m512i high_four = divide(last_eight, 109951163U, 40);
        const __m512i low_four = _mm512_sub_epi32(
            last_eight, _mm512_mullo_epi32(high_four, _mm512_set1_epi32(10000)));

        // As in the AVX2 formatter: pairs of digits in 16-bit lanes, then each
        // value's ten digits and a space in a 128-bit lane by a transpose.
        const __m512i fours = _mm512_packus_epi32(high_four, low_four);
        const __m512i hundreds =
            _mm512_srli_epi16(_mm512_mulhi_epu16(fours, _mm512_set1_epi16(5243)), 3);
        const __m512i rest =
            _mm512_sub_epi16(fours, _mm512_mullo_epi16(hundreds, _mm512_set1_epi16(100)));
        const __m512i lead = digit_pairs(_mm512_packus_epi32(leading, leading));
        const __m512i first_pairs = digit_pairs(hundreds);
        const __m512i second_pairs = digit_pairs(rest);
        const __m512i lead_and_first = _mm512_unpacklo_epi16(lead, first_pairs);
        const __m512i second_and_third =
            _mm512_unpacklo_epi16(second_pairs, _mm512_bsrli_epi128(first_pairs, 8));
        const __m512i last_and_space =
            _mm512_unpackhi_epi16(second_pairs, _mm512_set1_epi16(' '));
        const __m512i fours_01 = _mm512_unpacklo_epi32(lead_and_first, second_and_third);
        const __m512i fours_23 = _mm512_unpackhi_epi32(lead_and_first, second_and_third);
        const __m512i ends_01 = _mm512_unpacklo_epi32(last_and_space, last_and_space);
        const __m512i ends_23 = _mm512_unpackhi_epi32(last_and_space, last_and_space);
        __m512i rows[4] = {_mm512_unpacklo_epi64(fours_01, ends_01),
                           _mm512_unpackhi_epi64(fours_01, ends_01),
                           _mm512_unpacklo_epi64(fours_23, ends_23),
                           _mm512_unpackhi_epi64(fours_23, ends_23)};

        // Each lane one character on, with a '-' first: a value keeps it when
        // negative, and its digits from the first significant one, and its space.
        const __m512i minus = _mm512_set4_epi32(0, 0, 0, '-');
        for (__m512i& row : rows)
            row = _mm512_or_si512(_mm512_bslli_epi128(row, 1), minus);
        const __m512i held =
            _mm512_min_epu32(_mm512_abs_epi32(values), _mm512_set1_epi32(1000000000));
        __m512i after_zeros = _mm512_set1_epi32(10);  // 1 + the leading zeros
        for (const value32 below : below_powers_of_ten)
            after_zeros = _mm512_mask_sub_epi32(
                after_zeros, _mm512_cmpgt_epi32_mask(held, _mm512_set1_epi32(below)),
                after_zeros, _mm512_set1_epi32(1));
        const __m512i keep = _mm512_or_si512(
            _mm512_and_si512(_mm512_sllv_epi32(_mm512_set1_epi32(0xFFF), after_zeros),
                             _mm512_set1_epi32(0xFFF)),
            _mm512_srli_epi32(values, 31));
        alignas(32) std::uint64_t kept[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(kept), _mm512_cvtepi32_epi16(keep));

        for (int k = 0; k < 4; ++k) {
            _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(kept[k], rows[k]));
            out += _mm_popcnt_u64(kept[k]);
        }
    }
    return out;
}

char* format_run(const value32* first, std::size_t count, char* out)
{
    out = format_sixteens(first, count / 16, out);
    for (std::size_t i = count / 16 * 16; i < count; ++i)
        out = format_one(first[i], out);
    return out;
}

}  // namespace selsort::internal::avx512

SELSORT_END_AVX512_VBMI2
SELSORT_END_AVX512_WARNINGS

#endif  // SELSORT_HAVE_AVX512
