// SPDX-License-Identifier: MIT
// The sort on tables of cases, on counts of zero or less, on ordered input that
// must never be written, and against std::sort on random arrays.
#include "next_minima.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

using namespace selsort::internal;

namespace {

using values = std::vector<std::int32_t>;
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

void sort_all(values& v)
{
    selsort::selection_sort(v.data(), static_cast<std::int32_t>(v.size()));
}

struct sort_case {
    values input;
    values expected;
};

void PrintTo(const sort_case& c, std::ostream* os)
{
    *os << testing::PrintToString(c.input);
}

class SelectionSortCases : public testing::TestWithParam<sort_case> {};

TEST_P(SelectionSortCases, SortsAscending)
{
    values v = GetParam().input;
    sort_all(v);
    EXPECT_EQ(v, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SelectionSortCases,
    testing::Values(sort_case{{42}, {42}}, sort_case{{5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}},
                    sort_case{{3, 1, 3, 1}, {1, 1, 3, 3}},
                    sort_case{{3, -1, 3, 0, -7}, {-7, -1, 0, 3, 3}},
                    // Would come out wrong if elements were compared by
                    // subtraction, which overflows at the extremes.
                    sort_case{{int_max, 0, int_min, -1, 1, int_min, int_max},
                              {int_min, int_min, -1, 0, 1, int_max, int_max}},
                    sort_case{{int_min, int_max}, {int_min, int_max}},
                    sort_case{{int_max, int_min}, {int_min, int_max}}));

TEST(SelectionSort, CountOfZeroOrLessTouchesNothing)
{
    selsort::selection_sort(static_cast<std::int32_t*>(nullptr), 0);
    selsort::selection_sort(static_cast<std::int32_t*>(nullptr), -1);
    selsort::selection_sort(static_cast<std::int32_t*>(nullptr), int_min);

    values v = {3, 2, 1};
    selsort::selection_sort(v.data(), -3);
    EXPECT_EQ(v, (values{3, 2, 1}));
}

// Pages of memory that can be made read-only, so that any write to them
// faults.
#ifdef _WIN32
std::size_t page_size()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

void* map_page(std::size_t page)
{
    return VirtualAlloc(nullptr, page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

bool protect_page(void* mem, std::size_t page, bool writable)
{
    DWORD previous = 0;
    return VirtualProtect(mem, page, writable ? PAGE_READWRITE : PAGE_READONLY,
                          &previous) != 0;
}

void unmap_page(void* mem, std::size_t /*page*/)
{
    VirtualFree(mem, 0, MEM_RELEASE);
}
#else
std::size_t page_size()
{
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void* map_page(std::size_t page)
{
    void* const mem =
        mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return mem != MAP_FAILED ? mem : nullptr;
}

bool protect_page(void* mem, std::size_t page, bool writable)
{
    return mprotect(mem, page, writable ? PROT_READ | PROT_WRITE : PROT_READ) == 0;
}

void unmap_page(void* mem, std::size_t page)
{
    munmap(mem, page);
}
#endif

// An array already in order must not be written at all, with a callback or
// without, so it is sorted on pages that fault on any write. It is long
// enough for three groups of the most passes, and as its suffix shrinks it
// goes through every smaller size.
TEST(SelectionSort, OrderedInputIsNeverWritten)
{
    const std::size_t page = page_size();
    constexpr group_tier largest = group_tiers[group_tier_count - 1];
    const std::size_t wanted =
        static_cast<std::size_t>(largest.from_length) + 3 * largest.passes;
    const std::size_t bytes = (wanted * sizeof(std::int32_t) + page - 1) / page * page;
    void* const mem = map_page(bytes);
    ASSERT_NE(mem, nullptr);
    auto* const block = static_cast<std::int32_t*>(mem);
    const auto count = static_cast<std::int32_t>(bytes / sizeof(std::int32_t));

    const std::vector<values> patterns = {
        {7},                                  // all equal
        {int_min, -5, -5, 0, 0, 9, int_max},  // non-decreasing with runs
        {},                                   // strictly increasing
    };
    for (const values& pattern : patterns) {
        ASSERT_TRUE(protect_page(mem, bytes, true));
        for (std::int32_t i = 0; i < count; ++i) {
            const auto step = static_cast<std::size_t>(i) * pattern.size() /
                              static_cast<std::size_t>(count);
            block[i] = pattern.empty() ? i - count / 2 : pattern[step];
        }
        ASSERT_TRUE(protect_page(mem, bytes, false));
        // A write here is a fatal fault, as is an exchange reported.
        selsort::selection_sort(block, count);
        selsort::selection_sort(block, count,
                                [](std::int32_t, std::int32_t) { std::abort(); });
    }
    unmap_page(mem, bytes);
}

TEST(SelectionSort, AgreesWithStdSortOnRandomArrays)
{
    std::mt19937 rng(20261222);
    for (int round = 0; round < 300; ++round) {
        const auto size = std::uniform_int_distribution<int>(0, 300)(rng);
        // Narrow ranges give heavy duplicates; the full range reaches the
        // extremes.
        const bool narrow = round % 2 == 0;
        std::uniform_int_distribution<std::int32_t> value(narrow ? -3 : int_min,
                                                          narrow ? 3 : int_max);
        values v(static_cast<std::size_t>(size));
        for (auto& x : v)
            x = value(rng);
        values expected = v;
        std::sort(expected.begin(), expected.end());
        sort_all(v);
        ASSERT_EQ(v, expected) << "round " << round;
    }
}

}  // namespace
