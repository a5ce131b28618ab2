// SPDX-License-Identifier: MIT
// Turns arbitrary bytes into an array and checks that the sort makes
// exactly the textbook loop's exchanges on it: the sort as the program runs
// it, and each group kernel, at the sort's capacities and at the tiny one,
// with a group size taken from the input, so that short arrays reach every
// path of the kernels too.
//
// Byte 0 picks how the rest becomes values: four bytes to a value over the
// full range, or one byte to a value from a small set rich in ties and
// extremes, or one byte to a small signed value; and whether those values
// are then repeated, each time moved by a step, into an array long enough
// for the largest groups. Bytes 1 and 2 pick the group size.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "exchange_log.h"
#include "reference_exchanges.h"

using namespace selsort::internal;

namespace {

constexpr std::size_t max_elements = 3000;
// Past the shortest range the largest group may be given.
constexpr std::size_t max_repeated = 2 * max_group_passes + 4000;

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

// The values again and again, each copy moved by `step` (wrapping), up to
// `length`: runs of ties, jumps and descents at every scale the decoded
// values have, at lengths only large groups serve.
std::vector<std::int32_t> repeated(const std::vector<std::int32_t>& v, std::size_t length,
                                   std::int32_t step)
{
    std::vector<std::int32_t> out(length);
    for (std::size_t i = 0; i < length; ++i) {
        const auto copy = static_cast<std::uint32_t>(i / v.size());
        out[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(v[i % v.size()]) +
                                           copy * static_cast<std::uint32_t>(step));
    }
    return out;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    std::vector<std::int32_t> input = values_from(data + 3, size - 3, data[0]);
    if (data[0] / 3 % 2 == 1 && !input.empty()) {
        const std::size_t length =
            max_elements + (data[1] * 251U + data[2]) % max_repeated;
        const std::int32_t steps[] = {0, 1, -1, 1 << 20, -(1 << 20), 1 << 30};
        input = repeated(input, length, steps[data[0] / 6 % 6]);
    }
    const exchange_log expected =
        input.size() <= max_elements ? textbook_exchanges(input) : tree_exchanges(input);

    std::vector<std::int32_t> sorted = input;
    check(selection_sort_exchanges(sorted) == expected);

#if SELSORT_HAVE_PASS_GROUPS
    // Any size a range this long can be given, one pass to the most.
    const std::ptrdiff_t longest = (static_cast<std::ptrdiff_t>(input.size()) - 16) / 2;
    if (longest >= 1) {
        const int most =
            static_cast<int>(std::min<std::ptrdiff_t>(max_group_passes, longest));
        const int passes = (data[1] << 8 | data[2]) % most + 1;
        for (const auto& kernel : group_kernels_this_cpu_runs())
            check(grouped_exchanges(input, passes, kernel.second) == expected);
        // The kernels at the tiny capacity, where these lengths reach every
        // path: superblocks of several blocks, cuts, budgets exceeded.
        const int tiny_passes = passes % std::min(tiny_group_passes, most) + 1;
        for (const auto& kernel : group_kernels_this_cpu_runs(tiny_group_kernels()))
            check(grouped_exchanges(input, tiny_passes, kernel.second) == expected);
    }
#endif
    return 0;
}
