// SPDX-License-Identifier: MIT
// Turns arbitrary bytes into an array and checks that the sort makes
// exactly the textbook loop's exchanges on it: the sort as the program runs
// it, and each group kernel with a group size taken from the input, so that
// short arrays reach the kernels too.
//
// Byte 0 picks how the rest becomes values: four bytes to a value over the
// full range, or one byte to a value from a small set rich in ties and
// extremes, or one byte to a small signed value. Byte 1 picks the group size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "exchange_log.h"

namespace {

constexpr std::size_t max_elements = 3000;

std::vector<std::int32_t> values_from(const std::uint8_t* data, std::size_t size,
                                      std::uint8_t mode)
{
    constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
    static const std::int32_t tie_rich[] = {int_min, -1,      0, 1,
                                            int_max, int_max, 2, int_min};
    std::vector<std::int32_t> v;
    if (mode % 3 == 0) {
        for (std::size_t i = 0; i + 4 <= size && v.size() < max_elements; i += 4) {
            std::int32_t x = 0;
            std::memcpy(&x, data + i, sizeof x);
            v.push_back(x);
        }
    } else {
        for (std::size_t i = 0; i < size && v.size() < max_elements; ++i)
            v.push_back(mode % 3 == 1 ? tie_rich[data[i] % 8]
                                      : static_cast<std::int8_t>(data[i]));
    }
    return v;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::vector<std::int32_t> input = values_from(data + 2, size - 2, data[0]);
    const exchange_log expected = textbook_exchanges(input);

    std::vector<std::int32_t> sorted = input;
    check(selection_sort_exchanges(sorted) == expected);

#if SELSORT_HAVE_PASS_GROUPS
    const int passes = data[1] % max_group_passes + 1;
    for (const auto& kernel : group_kernels_this_cpu_runs())
        check(grouped_exchanges(input, passes, kernel.second) == expected);
#endif
    return 0;
}
