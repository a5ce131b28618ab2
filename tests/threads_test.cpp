// SPDX-License-Identifier: MIT
// The sort on threads: on one whose stack is no larger than the figure the
// sort states, and on several at once, each making the textbook exchanges.

#include "cluster_inputs.h"
#include "exchange_log.h"
#include "reference_exchanges.h"
#include "sanitizers.h"
#include "selection_sort.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace {

using values = std::vector<std::int32_t>;

// Room beyond the sort's own frames for this test's and the thread's: the
// call into the sort, the thread's start, and what the C library keeps at
// the top of a thread's stack (its thread-local storage among it).
[[maybe_unused]] constexpr std::size_t stack_margin = 64 * 1024;

struct sort_job {
    values* v;
    std::size_t stack_given;  // as the thread sees it
};

#ifdef _WIN32
DWORD WINAPI sort_on_thread(LPVOID p)
{
    sort_job& job = *static_cast<sort_job*>(p);
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    job.stack_given = high - low;
    selection_sort(job.v->data(), static_cast<std::int32_t>(job.v->size()));
    return 0;
}

// Whether the thread could be made; it has run to its end on return, and
// `given` is the stack it had.
[[maybe_unused]] bool sort_with_stack(values& v, std::size_t stack_bytes,
                                      std::size_t& given)
{
    sort_job job{&v, 0};
    HANDLE thread = CreateThread(nullptr, stack_bytes, sort_on_thread, &job,
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr)
        return false;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    given = job.stack_given;
    return true;
}
#else
void* sort_on_thread(void* p)
{
    const sort_job& job = *static_cast<sort_job*>(p);
    selection_sort(job.v->data(), static_cast<std::int32_t>(job.v->size()));
    return nullptr;
}

[[maybe_unused]] bool sort_with_stack(values& v, std::size_t stack_bytes,
                                      std::size_t& given)
{
    sort_job job{&v, stack_bytes};
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
                         pthread_create(&thread, &attributes, sort_on_thread, &job) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_join(thread, nullptr);
    given = job.stack_given;
    return started;
}
#endif

// The largest groups, and after their wrong guesses the exact path with its
// cuts, on a thread with the stated stack and a margin: a frame grown past
// them overruns the thread's guard page and the test crashes. The hardened
// build's stack clash protection probes every page of a large frame, so it
// cannot jump the guard page.
TEST(SortStack, LargestGroupsFitTheStatedStack)
{
#if defined(SELSORT_TESTS_SANITIZED)
    GTEST_SKIP() << "the sanitizers' redzones and shadow stacks make the frames larger "
                    "than the figure measured on the release build";
#elif !defined(__OPTIMIZE__)
    GTEST_SKIP() << "unoptimised frames keep every local apart, unlike the release "
                    "build the figure was measured on";
#else
    std::mt19937 rng(5);
    const auto n = static_cast<std::size_t>(huge_group_length) + 8 * huge_group_passes;
    values v = cluster_jumps(n, 4096, 3, rng);
    values expected = v;
    std::sort(expected.begin(), expected.end());
    // Stacks come in whole pages, and on Windows in whole 64 KiB units.
#ifdef _WIN32
    constexpr std::size_t unit = 64 * 1024;
#else
    constexpr std::size_t unit = 4096;
#endif
    const std::size_t wanted = (sort_stack_bytes + stack_margin + unit - 1) / unit * unit;
    std::size_t given = 0;
    ASSERT_TRUE(sort_with_stack(v, wanted, given));
    EXPECT_EQ(v, expected);
    if (given > wanted)
        GTEST_SKIP() << "the thread had " << given << " bytes of stack for the " << wanted
                     << " asked (wine gives at least 1 MiB), so the figure is not "
                        "tested here";
#endif
}

// Sorts on several threads at once, each of a length that runs a different
// mix of group sizes, all started together so that they also race on the
// sort's first choice of its kernels.
TEST(ConcurrentSorts, EachMakesTheTextbookExchanges)
{
    std::mt19937 rng(3);
    std::vector<values> inputs;
    for (const std::size_t n :
         {std::size_t{1000}, std::size_t{1700}, std::size_t{5000}, std::size_t{40000},
          static_cast<std::size_t>(huge_group_length) + 5000})
        inputs.push_back(cluster_jumps(n, 1024, 3, rng));
    std::uniform_int_distribution<std::int32_t> few(0, 9);
    values ties(3000);
    for (std::int32_t& x : ties)
        x = few(rng);
    inputs.push_back(ties);

    std::vector<exchange_log> expected;
    for (const values& v : inputs)
        expected.push_back(tree_exchanges(v));
    std::vector<exchange_log> made(inputs.size());
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        threads.emplace_back([&, i] {
            while (!go.load())
                std::this_thread::yield();
            made[i] = selection_sort_exchanges(inputs[i]);
        });
    go.store(true);
    for (std::thread& t : threads)
        t.join();
    for (std::size_t i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(made[i], expected[i]) << "n = " << inputs[i].size();
}

}  // namespace
