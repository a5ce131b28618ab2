// SPDX-License-Identifier: MIT
// The stack the sort states, sort_stack_bytes, against the stack it takes
// on the inputs that go deepest, painted: no more than the figure, and,
// where the figure was measured, within its last 4 KiB. The documents'
// figure is checked against it in release_figures_test.cpp.

#include "exchange_log.h"
#include "next_minima.h"
#include "sanitizers.h"
#include "support/stack_cases.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iostream>
#include <string>

using namespace selsort::internal;

namespace {

// The figure is the deepest use of GCC's x86-64 Linux release build, over
// every kernel, rounded up to whole pages. Elsewhere the frames differ:
// Clang's come to less, and other systems and processors were not measured
// for it. There the figure can be held only as a bound.
[[maybe_unused]] std::string why_not_sharp()
{
#if !defined(__x86_64__) || !defined(__linux__)
    return "the figure was measured on x86-64 Linux, and frames differ elsewhere";
#elif defined(__clang__)
    return "the figure was measured with GCC, whose frames are the deeper";
#else
    for (const auto& entry : group_kernels())
        if (!entry.supported())
            return std::string("this CPU cannot run the ") + entry.name +
                   " kernel, which may be the deepest";
    return "";
#endif
}

[[maybe_unused]] constexpr std::size_t page = 4096;

TEST(SortStack, DeepestUseIsTheStatedFigure)
{
#if defined(SELSORT_TESTS_SANITIZED)
    GTEST_SKIP() << "the sanitizers' redzones and shadow stacks make the frames larger "
                    "than the figure measured on the release build";
#elif !defined(__OPTIMIZE__)
    GTEST_SKIP() << "unoptimised frames keep every local apart, unlike the release "
                    "build the figure was measured on";
#else
    std::size_t deepest = 0;
    std::string where;
    for (const stack_case& c : stack_cases()) {
        auto take = [&](const char* kernel, std::size_t used) {
            ASSERT_NE(used, 0U) << "no thread for " << c.shape;
            if (used > deepest) {
                deepest = used;
                where =
                    std::string(kernel) + ", " + c.shape + ", n = " + std::to_string(c.n);
            }
        };
        for (const auto& k : group_kernels_this_cpu_runs())
            take(k.first, sort_stack_use(c, k.second));
        take("selection_sort", sort_stack_use(c, nullptr));
    }
    RecordProperty("deepest_stack_bytes", std::to_string(deepest));
    EXPECT_LE(deepest, selsort::sort_stack_bytes) << "deepest: " << where;
    const std::string not_sharp = why_not_sharp();
    if (!not_sharp.empty()) {
        std::cout << "[ NOT SHARP] deepest " << deepest << " bytes (" << where
                  << ") against selsort::sort_stack_bytes " << selsort::sort_stack_bytes
                  << ", held as a bound only: " << not_sharp << '\n';
        return;
    }
    EXPECT_GT(deepest, selsort::sort_stack_bytes - page)
        << "selsort::sort_stack_bytes is more than a page above the deepest use, "
        << where;
#endif
}

}  // namespace
