// SPDX-License-Identifier: MIT
// The 16-byte target's formatter, the table of every formatter, and its dispatch.
#include "io/format_int32.h"

#include <atomic>

namespace selsort::internal {

char* vec128::format_run(const value32* first, std::size_t count, char* out)
{
    std::size_t i = 0;
    for (; count - i >= 4; i += 4) {
        // Four values of one digit each, as lists of small numbers hold:
        // each digit and its space in a 16-bit lane of one word. Negative
        // values are huge as unsigned.
        std::uint64_t digits = 0;
        std::uint32_t largest = 0;
        for (int j = 0; j < 4; ++j) {
            const auto u = static_cast<std::uint32_t>(first[i + j]);
            largest = std::max(largest, u);
            digits |= std::uint64_t{u} << (16 * j);
        }
        if (largest < 10) {
            store_bytes<8>(out, digits + 0x2030203020302030);
            out += 8;
            continue;
        }
        for (int j = 0; j < 4; ++j)
            out = format_one(first[i + j], out);
    }
    for (; i < count; ++i)
        out = format_one(first[i], out);
    return out;
}

namespace {

constexpr implementation<format_run> formatters_listed[] = {
    SELSORT_OWN_BYTE_IMPLEMENTATIONS(own_format_run)};
constexpr auto format_table = leave_out_missing(formatters_listed);

}  // namespace

implementation_table<implementation<format_run>> format_runs()
{
    return table_of(format_table);
}

format_run fastest_format_run()
{
    static std::atomic<format_run> fastest{nullptr};
    return kept_choice(fastest, format_runs, &implementation<format_run>::run);
}

}  // namespace selsort::internal
