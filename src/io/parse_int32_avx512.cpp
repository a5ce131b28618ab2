// SPDX-License-Identifier: MIT
// The AVX-512 run parser: a block's tokens found by mask arithmetic, their
// positions packed by compresses, and four tokens at a time moved into
// 16-byte lanes by one byte permute and converted there.
#include "io/parse_int32.h"

#if SELSORT_HAVE_AVX512

#include <immintrin.h>

SELSORT_BEGIN_AVX512_WARNINGS
SELSORT_BEGIN_AVX512_VBMI2

namespace selsort::internal::avx512 {

// The bits below `n` (0 to 64).
inline std::uint64_t bits_below(int n)
{
    return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// Byte i is 64 + i: the positions of the current block's characters in the
// window of the block before it and this one.
alignas(64) constexpr std::int8_t window_positions[64] = {
    64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,
    80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,
    96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127};

// Every byte of 16-byte lane k is k: token k of a group goes to lane k.
alignas(64) constexpr std::int8_t token_of_lane[64] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};

// Byte j of every lane is j - 16: added to a token's end, the position of
// the character that goes to byte j when the token ends its lane.
alignas(64) constexpr std::int8_t before_end[64] = {
    -16, -15, -14, -13, -12, -11, -10, -9, -8, -7, -6, -5, -4, -3, -2, -1,
    -16, -15, -14, -13, -12, -11, -10, -9, -8, -7, -6, -5, -4, -3, -2, -1,
    -16, -15, -14, -13, -12, -11, -10, -9, -8, -7, -6, -5, -4, -3, -2, -1,
    -16, -15, -14, -13, -12, -11, -10, -9, -8, -7, -6, -5, -4, -3, -2, -1};

inline __m512i load_constant(const std::int8_t (&bytes)[64])
{
    return _mm512_load_si512(bytes);
}

// The digits of the block before and of this one, each byte its character
// minus '0', as one window of 128 positions.
struct window {
    __m512i before;
    __m512i current;
};

// The magnitudes of tokens `group` to `group` + 3, each ending (one past its
// last digit) at the window position in `ends` and with digits from the one
// in `firsts`, twice each in 64-bit lanes 0 and 1, 2 and 3, and so on; valid
// for at most ten digits.
inline __m512i group_magnitudes(const window& digits, __m512i ends, __m512i firsts,
                                int group)
{
    const __m512i token = _mm512_add_epi8(load_constant(token_of_lane),
                                          _mm512_set1_epi8(static_cast<char>(group)));
    const __m512i end = _mm512_permutexvar_epi8(token, ends);
    const __m512i first = _mm512_permutexvar_epi8(token, firsts);
    const __m512i at = _mm512_add_epi8(end, load_constant(before_end));
    const __mmask64 wanted = _mm512_cmpge_epu8_mask(at, first);
    // Right-aligned in each lane with zeros before, so fixed weights apply.
    const __m512i aligned =
        _mm512_maskz_permutex2var_epi8(wanted, digits.before, at, digits.current);
    const __m512i pairs = _mm512_maddubs_epi16(aligned, _mm512_set1_epi16(0x010A));
    const __m512i fours = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00010064));
    const __m512i packed = _mm512_packus_epi32(fours, fours);
    const __m512i eights = _mm512_madd_epi16(packed, _mm512_set1_epi32(0x00012710));
    // Each lane holds the first eight digits' value and then the last
    // eight's, as the halves of a 64-bit lane, twice.
    return _mm512_add_epi64(_mm512_mul_epu32(eights, _mm512_set1_epi64(100000000)),
                            _mm512_srli_epi64(eights, 32));
}

// What a block hands the next: the token it ends inside, if any.
struct carry {
    bool pending;    // the last character is not whitespace
    int start;       // where that token starts, in the block
    char first;      // its first character
    bool faulty;     // it holds a character no plain token has
    __m512i before;  // the block's digits, as in `window`
};

// One block of take_block_values's walk with the same outcome, but on blocks
// that follow each other whatever their tokens, so that the next block can
// be read before this one is done: a token that runs past the block is
// handed on and taken with the block where it ends, from a window of both.
// Returns where the run stops, or null when it goes on. `at` is where the
// block's first character lies in the text, wherever `block` is read from.
inline const char* take_block_with_carry(const char* block, const char* at,
                                         carry& from_before, value32*& out,
                                         const value32* out_end)
{
    const __m512i text = _mm512_loadu_si512(block);
    const std::uint64_t space =
        _mm512_cmpeq_epi8_mask(text, _mm512_set1_epi8(' ')) |
        _mm512_cmple_epu8_mask(_mm512_sub_epi8(text, _mm512_set1_epi8('\t')),
                               _mm512_set1_epi8('\r' - '\t'));
    const window digits = {from_before.before,
                           _mm512_sub_epi8(text, _mm512_set1_epi8('0'))};
    const std::uint64_t digit =
        _mm512_cmple_epu8_mask(digits.current, _mm512_set1_epi8(9));
    const std::uint64_t minus_sign = _mm512_cmpeq_epi8_mask(text, _mm512_set1_epi8('-'));
    const std::uint64_t sign =
        minus_sign | _mm512_cmpeq_epi8_mask(text, _mm512_set1_epi8('+'));
    // Window positions are 64 on in this block; the text is where they point.
    const char* const window_start = at - parse_block;
    const auto pending = static_cast<std::uint64_t>(from_before.pending);
    if (pending != 0 && space == 0)
        return window_start + from_before.start;  // two blocks long at least

    const std::uint64_t starts = ~space & ((space << 1) | (pending ^ 1));
    const std::uint64_t ends = space & ((~space << 1) | pending);
    const std::uint64_t leading_sign = starts & sign;
    // A sign in the last character is judged with the next block.
    const std::uint64_t bad = (~space & ~digit & ~leading_sign) |
                              (leading_sign & ~(digit >> 1) & bits_below(63));
    const int first_bad = bad != 0 ? lowest_bit(bad) : static_cast<int>(parse_block);
    const int complete = static_cast<int>(_mm_popcnt_u64(ends));
    // The handed-on token is the first to end here; a lone sign is faulty
    // when whitespace follows it.
    const bool lone_sign =
        from_before.start == 63 && (from_before.first == '+' || from_before.first == '-');
    const bool faulty_before =
        pending != 0 && (from_before.faulty || (lone_sign && (space & 1) != 0));
    const int clean =
        faulty_before
            ? 0
            : static_cast<int>(_mm_popcnt_u64(ends & bits_below(first_bad + 1)));

    const __m512i positions = load_constant(window_positions);
    const __mmask64 after_handed_on =
        pending != 0 ? ~std::uint64_t{1} : ~std::uint64_t{0};
    const __m512i token_starts = _mm512_mask_expand_epi8(
        _mm512_set1_epi8(static_cast<char>(from_before.start)), after_handed_on,
        _mm512_maskz_compress_epi8(starts, positions));
    const __m512i token_ends = _mm512_maskz_compress_epi8(ends, positions);
    // A bit per token, in order, for the signs at the tokens' starts: the
    // handed-on token's first.
    const auto handed_minus = static_cast<std::uint64_t>(from_before.first == '-');
    const auto handed_plus = static_cast<std::uint64_t>(from_before.first == '+');
    const std::uint64_t handed_sign = pending & (handed_minus | handed_plus);
    const std::uint64_t minus =
        (_pext_u64(minus_sign, starts) << pending) | (pending & handed_minus);
    const std::uint64_t signed_token = (_pext_u64(sign, starts) << pending) | handed_sign;
    const __m512i firsts = _mm512_mask_add_epi8(token_starts, signed_token, token_starts,
                                                _mm512_set1_epi8(1));
    const std::uint64_t too_long =
        _mm512_cmpgt_epu8_mask(_mm512_sub_epi8(token_ends, firsts), _mm512_set1_epi8(10));

    alignas(64) std::uint8_t start_at[64];
    alignas(64) std::uint8_t end_at[64];
    _mm512_store_si512(start_at, token_starts);
    _mm512_store_si512(end_at, token_ends);

    // Eight tokens a round, so that a block of random values, five or six
    // tokens long, takes one round and one branch.
    const int room = static_cast<int>(out_end - out);
    const int wanted = clean < room ? clean : room;
    for (int group = 0; group < wanted; group += 8) {
        const int in_group = wanted - group < 8 ? wanted - group : 8;
        const __m512i magnitude = _mm512_permutex2var_epi64(
            group_magnitudes(digits, token_ends, firsts, group),
            _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0),
            group_magnitudes(digits, token_ends, firsts, group + 4));
        const auto negative = static_cast<__mmask8>(minus >> group);
        const __m512i limit =
            _mm512_mask_add_epi64(_mm512_set1_epi64(2147483647), negative,
                                  _mm512_set1_epi64(2147483647), _mm512_set1_epi64(1));
        const auto faulty = static_cast<unsigned>(
            (_mm512_cmpgt_epu64_mask(magnitude, limit) | (too_long >> group)) &
            ((1U << in_group) - 1));
        const int good = faulty != 0 ? lowest_bit(faulty) : in_group;
        const __m256i low = _mm512_cvtepi64_epi32(magnitude);
        const __m256i value =
            _mm256_mask_sub_epi32(low, negative, _mm256_setzero_si256(), low);
        // A whole store: a masked one costs several times as much here.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), value);
        out += good;
        if (good < in_group)
            return window_start + start_at[group + good];
    }
    if (wanted == room)
        return window_start + end_at[room - 1];
    if (clean < complete)
        return window_start + start_at[clean];

    from_before.pending = (space >> 63) == 0;
    if (from_before.pending) {
        const int start = 63 - __builtin_clzll(starts | 1);
        from_before.start = start;
        from_before.first = block[start];
        from_before.faulty = (bad >> start) != 0;
    }
    from_before.before = digits.current;
    return nullptr;
}

std::size_t parse_run(const char*& p, const char* end, value32* out, std::size_t room)
{
    run_state run = start_token_run(p, end, out, room);
    carry from_before = {false, 0, ' ', false, _mm512_setzero_si512()};
    for (;;) {
        const char* const stop = take_block_with_carry(block_at(run), run.at, from_before,
                                                       run.out, run.out_end);
        if (stop != nullptr) {
            p = stop;
            return static_cast<std::size_t>(run.out - out);
        }
        run.at += parse_block;
    }
}

}  // namespace selsort::internal::avx512

SELSORT_END_AVX512_VBMI2
SELSORT_END_AVX512_WARNINGS

#endif  // SELSORT_HAVE_AVX512
