// SPDX-License-Identifier: MIT
// The portable run parser, the table of every run parser, and its dispatch.
#include "parse_int32.h"

#include <atomic>

char_classes classify_block_portable(const char* block)
{
    char_classes c = {0, 0, 0};
    for (std::ptrdiff_t word = 0; word < 8; ++word) {
        // Word 3, for example, covers bytes 24 to 31 of the block and fills bits 24 to 31 of each
        // mask.
        const std::uint64_t w = load8(block + 8 * word);
        const auto shift = static_cast<int>(8 * word);
        c.space |= mark_bits(space_marks(w)) << shift;
        // The complement also sets bits below each byte's top one, so the mask keeps just the top
        // bit as the mark.
        c.digit |= mark_bits(~non_digit_marks(w) & every_byte(0x80)) << shift;
        c.sign |= mark_bits(equal_marks(w, '+') | equal_marks(w, '-')) << shift;
    }
    return c;
}

std::size_t parse_run_portable(const char*& p, const char* end, std::int32_t* out,
                               std::size_t room)
{
    run_state run = start_run(p, end, out, room);
    for (;;) {
        const char* const block = block_at(run);
        if (!take_block(run, block, classify_block_portable(block)))
            break;
    }
    // The caller's pointer moves only here, once a block has ended the run.
    p = run.at;
    return static_cast<std::size_t>(run.out - out);
}

namespace {

// The portable row is under no condition, so the table is never empty.
constexpr implementation<parse_run> parse_table[] = {
#if SELSORT_HAVE_AVX512
    {"avx512", parse_run_avx512, cpu_has_avx512_vbmi2},
#endif
#if SELSORT_HAVE_AVX2
    {"avx2", parse_run_avx2, cpu_has_avx2},
#endif
    {"portable", parse_run_portable, cpu_has_baseline},
};

}  // namespace

implementation_table<implementation<parse_run>> parse_runs()
{
    return table_of(parse_table);
}

parse_run fastest_parse_run()
{
    // Static, so a choice stored by one call is there for the next, and atomic because threads may
    // share it.
    static std::atomic<parse_run> fastest{nullptr};
    return kept_choice(fastest, parse_runs, &implementation<parse_run>::run);
}
