// SPDX-License-Identifier: MIT
// Prints the stack the sort takes on each kernel and input shape, painted,
// the deepest of them against sort_stack_bytes, and the smallest thread
// that sorts the deepest input: the measurement behind the figure, to be
// run again whenever the kernel's frames change.
//
// Usage: selsort_stack_use

#include "exchange_log.h"
#include "next_minima.h"
#include "support/stack_cases.h"

#ifndef _WIN32
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace selsort::internal;

namespace {

struct deepest_use {
    std::size_t bytes = 0;
    const stack_case* where = nullptr;
    std::string kernel;
};

#ifndef _WIN32

void* sort_on_thread(void* p)
{
    auto& v = *static_cast<std::vector<std::int32_t>*>(p);
    selsort::selection_sort(v.data(), static_cast<std::int32_t>(v.size()));
    return nullptr;
}

// Whether a thread of `stack_bytes` sorts `c`'s input to its end; in a
// child process, since a thread that overruns its stack takes the process
// with it.
bool sorts_on_thread_of(const stack_case& c, std::size_t stack_bytes)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::mt19937 rng(5);
        std::vector<std::int32_t> v = c.make(c.n, rng);
        pthread_attr_t attributes;
        pthread_t thread;
        if (pthread_attr_init(&attributes) != 0 ||
            pthread_attr_setstacksize(&attributes, stack_bytes) != 0 ||
            pthread_create(&thread, &attributes, sort_on_thread, &v) != 0)
            _exit(2);
        pthread_join(thread, nullptr);
        _exit(0);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The smallest whole number of pages that a thread needs to sort `c`'s
// input, from `low` (too few) to `high` (enough); 0 when `high` is not
// enough either.
std::size_t smallest_thread_stack(const stack_case& c, std::size_t low, std::size_t high)
{
    constexpr std::size_t page = 4096;
    if (!sorts_on_thread_of(c, high))
        return 0;
    while (high - low > page) {
        const std::size_t mid = (low + high) / 2 / page * page;
        (sorts_on_thread_of(c, mid) ? high : low) = mid;
    }
    return high;
}

#endif

}  // namespace

int main()
{
    const auto kernels = group_kernels_this_cpu_runs();
    const std::string chosen = kernels.front().first;
    std::printf("| input | n |");
    for (const auto& k : kernels)
        std::printf(" %s (bytes) |", k.first);
    std::printf(" selection_sort, %s (bytes) |\n|---|---:|", chosen.c_str());
    for (std::size_t i = 0; i <= kernels.size(); ++i)
        std::printf("---:|");
    std::printf("\n");

    deepest_use deepest;
    deepest_use deepest_program;
    for (const stack_case& c : stack_cases()) {
        std::printf("| %s | %zu |", c.shape, c.n);
        for (const auto& k : kernels) {
            const std::size_t used = sort_stack_use(c, k.second);
            std::printf(" %zu |", used);
            if (used > deepest.bytes)
                deepest = {used, &c, k.first};
        }
        const std::size_t used = sort_stack_use(c, nullptr);
        std::printf(" %zu |\n", used);
        if (used > deepest_program.bytes)
            deepest_program = {used, &c, chosen};
        std::fflush(stdout);
    }
    if (deepest_program.bytes > deepest.bytes)
        deepest = deepest_program;
    if (deepest.where == nullptr) {
        std::fprintf(stderr, "selsort_stack_use: no thread could be made\n");
        return 1;
    }

    std::printf("\n- deepest: %zu bytes, kernel %s, %s, n = %zu\n", deepest.bytes,
                deepest.kernel.c_str(), deepest.where->shape, deepest.where->n);
    if (deepest.bytes > selsort::sort_stack_bytes)
        std::printf("- sort_stack_bytes: %zu bytes (%zu KiB), %zu too few\n",
                    selsort::sort_stack_bytes, selsort::sort_stack_bytes / 1024,
                    deepest.bytes - selsort::sort_stack_bytes);
    else
        std::printf("- sort_stack_bytes: %zu bytes (%zu KiB), %zu above the deepest\n",
                    selsort::sort_stack_bytes, selsort::sort_stack_bytes / 1024,
                    selsort::sort_stack_bytes - deepest.bytes);
#ifndef _WIN32
    const std::size_t thread = smallest_thread_stack(*deepest_program.where, 64 * 1024,
                                                     2 * selsort::sort_stack_bytes);
    if (thread != 0)
        std::printf("- the smallest thread (pthread_attr_setstacksize, whole pages) "
                    "that sorts the input on which selection_sort goes deepest: %zu "
                    "bytes (%zu KiB), %zu beyond its painted use, %zu KiB beyond "
                    "sort_stack_bytes\n",
                    thread, thread / 1024, thread - deepest_program.bytes,
                    (thread - std::min(thread, selsort::sort_stack_bytes)) / 1024);
#endif
    return deepest.bytes > selsort::sort_stack_bytes ? 1 : 0;
}
