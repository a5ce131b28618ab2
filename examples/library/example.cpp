// SPDX-License-Identifier: MIT
// selsort's C++ interface from another program: records sorted by an int32
// key with each exchange logged, checked against the textbook loop; floats
// in IEEE 754's total order; and values moved beside their keys.
#include <selsort/selection_sort.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

struct row {
    char name[56];
    double weight;
};

std::vector<std::pair<int, int>> textbook_exchanges(std::vector<std::int32_t> v)
{
    std::vector<std::pair<int, int>> made;
    const int n = static_cast<int>(v.size());
    for (int i = 0; i < n; ++i) {
        int m = i;
        for (int j = i + 1; j < n; ++j)
            if (v[j] < v[m])
                m = j;
        if (m != i) {
            made.emplace_back(i, m);
            std::swap(v[i], v[m]);
        }
    }
    return made;
}

}  // namespace

int main()
{
    // Long enough for the sort to serve its passes in groups.
    std::vector<std::int32_t> keys(3000);
    std::uint32_t state = 12345;
    for (std::int32_t& k : keys) {
        state = state * 1664525u + 1013904223u;
        k = static_cast<std::int32_t>(state >> 22) - 512;  // ties, and negatives
    }
    const auto expected = textbook_exchanges(keys);
    const auto count = static_cast<std::int32_t>(keys.size());

    std::vector<std::int32_t> logged_keys = keys;
    std::vector<std::pair<int, int>> made;
    selsort::selection_sort(
        logged_keys.data(), count,
        [&made](std::int32_t i, std::int32_t j) { made.emplace_back(i, j); });

    std::vector<row> rows(keys.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].weight = keys[i];
    selsort::selection_sort_by_key(keys.data(), rows.data(), count);
    bool rows_follow = true;
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows_follow = rows_follow && rows[i].weight == keys[i];

    float floats[] = {2.5f, -0.0f, NAN, -INFINITY, 0.0f, -NAN, 1e-45f, -1.0f};
    selsort::selection_sort(floats, 8);
    const bool total_order = std::signbit(floats[0]) && std::isnan(floats[0]) &&
                             floats[1] == -INFINITY && std::signbit(floats[3]) &&
                             !std::signbit(floats[4]) && std::isnan(floats[7]);

    const bool exact = made == expected && logged_keys == keys;
    std::printf("C++: %zu exchanges, %s the textbook's; rows %s; floats %s\n",
                made.size(), exact ? "as" : "NOT as",
                rows_follow ? "follow" : "do NOT follow",
                total_order ? "in total order" : "NOT in total order");
    return exact && rows_follow && total_order ? 0 : 1;
}
