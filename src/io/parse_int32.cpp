// SPDX-License-Identifier: MIT
// The 16-byte target's run parser, the table of every run parser, and its dispatch.
#include "io/parse_int32.h"

#include <atomic>
#include <cstring>

namespace selsort::internal {

char_classes classify_block_words(const char* block)
{
    char_classes c = {0, 0, 0};
    for (std::ptrdiff_t word = 0; word < 8; ++word) {
        const std::uint64_t w = load8(block + 8 * word);
        const auto shift = static_cast<int>(8 * word);
        c.space |= mark_bits(space_marks(w)) << shift;
        c.digit |= mark_bits(~non_digit_marks(w) & every_byte(0x80)) << shift;
        c.sign |= mark_bits(equal_marks(w, '+') | equal_marks(w, '-')) << shift;
    }
    return c;
}

#if SELSORT_HAVE_VECTORS

namespace {

// Sixteen bytes, what SSE2 and NEON compare in one instruction each; the
// byte-wise tests of the words take several times as many operations.
using byte_vec = std::uint8_t __attribute__((vector_size(16)));
using byte_mask = std::int8_t __attribute__((vector_size(16)));

// Bit i set when byte i of `mask` (all ones or all zeros per byte) is set.
inline std::uint64_t byte_bits(byte_mask mask)
{
#if defined(__SSE2__)
    return static_cast<std::uint32_t>(_mm_movemask_epi8(__m128i(mask)));
#else
    std::uint64_t words[2];
    std::memcpy(words, &mask, sizeof words);
    const std::uint64_t low = mark_bits(words[0] & every_byte(0x80));
    const std::uint64_t high = mark_bits(words[1] & every_byte(0x80));
    return low | high << 8;
#endif
}

}  // namespace

char_classes classify_block_vec128(const char* block)
{
    char_classes c = {0, 0, 0};
    for (std::ptrdiff_t part = 0; part < 4; ++part) {
        byte_vec v;
        std::memcpy(&v, block + 16 * part, sizeof v);
        // Unsigned, so that one comparison bounds a range from both ends.
        const byte_mask space = (v == ' ') | (byte_vec(v - '\t') <= '\r' - '\t');
        const byte_mask digit = byte_vec(v - '0') <= 9;
        const byte_mask sign = (v == '+') | (v == '-');
        const auto shift = static_cast<int>(16 * part);
        c.space |= byte_bits(space) << shift;
        c.digit |= byte_bits(digit) << shift;
        c.sign |= byte_bits(sign) << shift;
    }
    return c;
}

#else

char_classes classify_block_vec128(const char* block)
{
    return classify_block_words(block);
}

#endif

std::size_t vec128::parse_run(const char*& p, const char* end, value32* out,
                              std::size_t room)
{
    run_state run = start_token_run(p, end, out, room);
    for (;;) {
        const char* const block = block_at(run);
        if (!take_classified_block(run, block, classify_block_vec128(block)))
            break;
    }
    p = run.at;
    return static_cast<std::size_t>(run.out - out);
}

namespace {

constexpr implementation<parse_run> parsers_listed[] = {
    SELSORT_OWN_BYTE_IMPLEMENTATIONS(own_parse_run)};
constexpr auto parse_table = leave_out_missing(parsers_listed);

}  // namespace

implementation_table<implementation<parse_run>> parse_runs()
{
    return table_of(parse_table);
}

parse_run fastest_parse_run()
{
    static std::atomic<parse_run> fastest{nullptr};
    return kept_choice(fastest, parse_runs, &implementation<parse_run>::run);
}

}  // namespace selsort::internal
