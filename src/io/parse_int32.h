// SPDX-License-Identifier: MIT
// Parsing runs of whitespace-separated signed 32-bit integers from characters
// in memory, many at a time: the word-at-a-time helpers, the 64-byte blocks'
// character classes, the token walk shared by every instruction set, and the
// table of run parsers.
#ifndef SELSORT_PARSE_INT32_H
#define SELSORT_PARSE_INT32_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "element_types.h"
#include "simd/dispatch.h"
#include "simd/target_list.h"

namespace selsort::internal {

// Whether `c` is one of the characters formatted extraction skips in the
// classic locale: space, \t \n \v \f \r.
inline bool is_space_char(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool is_digit_char(int c)
{
    return c >= '0' && c <= '9';
}

// Eight characters as one number, the first in the lowest byte whatever the
// machine's byte order.
inline std::uint64_t load8(const char* p)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::uint64_t word = 0;
    std::memcpy(&word, p, 8);
    return word;
#else
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    return word;
#endif
}

constexpr std::uint64_t every_byte(std::uint8_t b)
{
    return b * std::uint64_t{0x0101010101010101};
}

// The byte-wise tests below all work on the low seven bits of each byte,
// where adding a constant below 0x80 carries into bit 7 at a chosen bound and
// never into the next byte; a byte with bit 7 set is none of the characters
// looked for.

// Bit 7 of each byte marks a byte of `word` that is not a decimal digit.
inline std::uint64_t non_digit_marks(std::uint64_t word)
{
    const std::uint64_t seven_bits = word & every_byte(0x7F);
    return (word | (seven_bits + every_byte(0x46)) | ~(seven_bits + every_byte(0x50))) &
           every_byte(0x80);
}

// Bit 7 of each byte marks a byte of `word` equal to `c` (below 0x80).
inline std::uint64_t equal_marks(std::uint64_t word, std::uint8_t c)
{
    const std::uint64_t seven_bits = word & every_byte(0x7F);
    return ~(((seven_bits ^ every_byte(c)) + every_byte(0x7F)) | word) & every_byte(0x80);
}

// Bit 7 of each byte marks a whitespace byte: ' ', or \t to \r (9 to 13).
inline std::uint64_t space_marks(std::uint64_t word)
{
    const std::uint64_t seven_bits = word & every_byte(0x7F);
    const std::uint64_t from_tab = seven_bits + every_byte(0x80 - '\t');
    const std::uint64_t past_return = seven_bits + every_byte(0x7F - '\r');
    return equal_marks(word, ' ') | (from_tab & ~past_return & ~word & every_byte(0x80));
}

// The marks of `marks` (bit 7 of each byte) as eight bits, the first byte's
// lowest: the multiplication moves bit 8i to bit 56 + i, and no two of its
// partial products meet.
inline std::uint64_t mark_bits(std::uint64_t marks)
{
    return ((marks >> 7) * std::uint64_t{0x0102040810204080}) >> 56;
}

// The position of the lowest set bit of `bits`, which must not be 0.
inline int lowest_bit(std::uint64_t bits)
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_ctzll(bits);
#else
    int at = 0;
    while ((bits & 1) == 0) {
        bits >>= 1;
        ++at;
    }
    return at;
#endif
}

// The number written by the eight digits of `digits` (the first in the
// lowest byte), each byte already its digit's value 0 to 9: neighbouring
// digits, then pairs, then fours are combined in one multiplication each,
// with no carry from one lane into the next (99, 9999 and 99999999 fit in 8,
// 16 and 32 bits).
inline std::uint64_t eight_digits_value(std::uint64_t digits)
{
    digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FF;
    digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFF;
    return (digits * 10000 + (digits >> 32)) & 0xFFFFFFFF;
}

// The value of the `n` (1 to 10) decimal digits at `p`, of which 16
// characters must be readable: the last eight digits (fewer, shifted to the
// top of a word, are the last of eight whose leading ones are zero) and the
// one or two before them, all by arithmetic, since a choice by length would
// be a branch as hard to predict as the length itself. Subtracting '0' from
// every byte borrows only out of bytes past the digits, which the shift
// drops.
inline std::uint64_t digits_value(const char* p, int n)
{
    const int before_eight = n > 8 ? n - 8 : 0;  // 0 to 2
    const int in_word = n - before_eight;        // 1 to 8
    const std::uint64_t last_eight = eight_digits_value(
        (load8(p + before_eight) - every_byte('0')) << (8 * (8 - in_word)));
    const auto first = static_cast<std::uint64_t>(p[0] - '0');
    const auto second = static_cast<std::uint64_t>(p[1] - '0');
    // Nine and ten digits are about equally common in random values, so the
    // one or two leading digits are weighed by masks, not chosen.
    const std::uint64_t two = 0 - static_cast<std::uint64_t>(before_eight >> 1);
    const std::uint64_t one = 0 - static_cast<std::uint64_t>(before_eight & 1);
    const std::uint64_t leading = ((first * 10 + second) & two) | (first & one);
    return leading * 100000000 + last_eight;
}

// The characters of a 64-byte block, one bit each, the first character's the
// lowest.
struct char_classes {
    std::uint64_t space;  // ' ' \t \n \v \f \r
    std::uint64_t digit;  // '0' to '9'
    std::uint64_t sign;   // '+' '-'
};

constexpr std::ptrdiff_t parse_block = 64;
// Beyond a block, the characters the token walk may read: a token that
// starts in the block is read as 16 characters from its digits on.
constexpr std::ptrdiff_t parse_block_overread = 16;

// Where take_block_values stopped, and why.
struct block_outcome {
    std::ptrdiff_t taken;  // characters of the block consumed
    bool stop;             // true: the caller must take over at `taken`
};

// The longest token the walk takes: a sign and ten digits.
constexpr int longest_plain_token = 11;

// Takes the values of the block at `base`, whose classes are `c`, into
// [out, out_end), moving `out` on, and returns how far it got. A token is a
// run of characters that are not whitespace, and it is taken when it is
// plain: an optional sign, then one to ten digits whose value is in range,
// then whitespace within the block. At the first token that is not, it
// stops before the token, so that the character-wise reader, which knows
// every error and leading zeros of any length, takes over there. A token
// that runs to the end of the block is left to the next block, which starts
// with it; one longer than a plain token cannot be, and stops. It also stops
// right after the value that fills `out_end`, so that nothing after the last
// value wanted is read.
//
// The walk needs no branch per character: the tokens' starts and ends are
// bits, and a token that is not plain shows as a bit too, wherever in it
// the fault is. The character before the block counts as whitespace: a
// block starts only where a token may start.
inline block_outcome take_block_values(const char* base, const char_classes& c,
                                       value32*& out, const value32* out_end)
{
    std::uint64_t starts = ~c.space & ((c.space << 1) | 1);
    // A sign anywhere but at a token's start before a digit, and any other
    // character that is neither whitespace nor a digit. A sign in the last
    // character is marked too, but its token runs to the end of the block.
    const std::uint64_t leading_sign = c.sign & starts;
    const std::uint64_t bad =
        (~c.space & ~c.digit & ~leading_sign) | (leading_sign & ~(c.digit >> 1));
    const int first_bad = bad != 0 ? lowest_bit(bad) : static_cast<int>(parse_block);
    while (starts != 0) {
        const int s = lowest_bit(starts);
        const std::uint64_t spaces_after = c.space >> s;
        if (spaces_after == 0)
            return {s, parse_block - s > longest_plain_token};
        const int length = lowest_bit(spaces_after);
        const int sign = static_cast<int>((c.sign >> s) & 1);
        const int digits = length - sign;
        if (s + length > first_bad || digits > 10)
            return {s, true};
        const char* const token = base + s;
        const std::uint64_t magnitude = digits_value(token + sign, digits);
        // The sign by arithmetic too: random signs would mispredict a branch.
        const auto minus = static_cast<std::int64_t>(*token == '-');
        if (magnitude > 2147483647U + static_cast<std::uint64_t>(minus))
            return {s, true};
        *out++ =
            static_cast<value32>(static_cast<std::int64_t>(magnitude) * (1 - 2 * minus));
        if (out == out_end)
            return {s + length, true};
        starts &= starts - 1;
    }
    return {parse_block, false};
}

// A run of blocks over [at, end): each run parser classifies the block that
// block_at gives it in its own way, and hands the classes to
// take_classified_block.
struct run_state {
    const char* at = nullptr;
    const char* end = nullptr;
    value32* out = nullptr;
    const value32* out_end = nullptr;
    // The last characters, fewer than a block and its overread, copied and
    // followed by a filler that is neither whitespace nor part of a number,
    // so that a token reaching `end` is never taken whole.
    const char* copied_from = nullptr;
    char tail[3 * parse_block];
};

inline run_state start_token_run(const char* at, const char* end, value32* out,
                                 std::size_t room)
{
    run_state run;
    run.at = at;
    run.end = end;
    run.out = out;
    run.out_end = out + room;
    return run;
}

// The block to classify next: in place while a whole block and its overread
// are there, else in the copy of the rest. A run in the copy always stops
// within it: the filler is one token too long to be taken, and it starts at
// the latest where the characters end.
inline const char* block_at(run_state& run)
{
    if (run.copied_from == nullptr) {
        if (run.end - run.at >= parse_block + parse_block_overread)
            return run.at;
        const std::ptrdiff_t left = run.end - run.at;
        // Not memcpy: a fortified build would make it a checked call.
        std::copy_n(run.at, left, run.tail);
        std::fill(run.tail + left, std::end(run.tail), 'x');
        run.copied_from = run.at;
    }
    return run.tail + (run.at - run.copied_from);
}

// Moves the run past what a block's walk took; returns whether the run goes
// on with another block.
inline bool advance(run_state& run, const block_outcome& outcome)
{
    run.at += outcome.taken;
    return !outcome.stop;
}

// Takes the values of `block`, whose classes are `c`; returns whether the
// run goes on with another block.
inline bool take_classified_block(run_state& run, const char* block,
                                  const char_classes& c)
{
    return advance(run, take_block_values(block, c, run.out, run.out_end));
}

// Run parsers store whole vectors of values, so they may write this many
// values of no meaning past the last one they take.
constexpr std::size_t parse_out_slack = 8;

// Takes values from [p, end) into out[0..room), room at least 1, and moves
// `p` past what it consumed; returns how many it took. `out` must have room
// for room + parse_out_slack values. It stops where
// take_block_values does, or at `end`: a token that reaches `end` may go on
// past it, so it is left unread, and whitespace before it is consumed.
using parse_run = std::size_t (*)(const char*& p, const char* end, value32* out,
                                  std::size_t room);

// Eight characters at a time in 64-bit words: what compilers without
// vector types run.
char_classes classify_block_words(const char* block);
// Sixteen characters at a time where the compiler has vector types, else
// the same as classify_block_words.
char_classes classify_block_vec128(const char* block);

// The run parsers, each in its target's namespace (simd/target_list.h), and
// found there for the table by own_parse_run: each requires a CPU with the
// features its row names.
namespace vec128 {
std::size_t parse_run(const char*& p, const char* end, value32* out, std::size_t room);
SELSORT_OWN_IMPLEMENTATION(parse_run)
}  // namespace vec128

#if SELSORT_HAVE_AVX2
namespace avx2 {
std::size_t parse_run(const char*& p, const char* end, value32* out, std::size_t room);
SELSORT_OWN_IMPLEMENTATION(parse_run)
}  // namespace avx2
#endif

#if SELSORT_HAVE_AVX512
// The tokens of a block converted four at a time.
namespace avx512 {
std::size_t parse_run(const char*& p, const char* end, value32* out, std::size_t room);
SELSORT_OWN_IMPLEMENTATION(parse_run)
}  // namespace avx512
#endif

// A target without a run parser of its own.
template <class Tag> constexpr std::nullptr_t own_parse_run(Tag /*target*/)
{
    return nullptr;
}

// Every run parser built, fastest first.
implementation_table<implementation<parse_run>> parse_runs();

// The fastest run parser for the CPU, chosen on first use.
parse_run fastest_parse_run();

}  // namespace selsort::internal

#endif
