// SPDX-License-Identifier: MIT
// Painting a thread's stack below a call, and finding how deep the call went.

#include "painted_stack.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

#include <cstring>

namespace {

constexpr unsigned char paint = 0xA5;
constexpr std::size_t page = 4096;
// The thread's stack: far more than any call measured here takes.
constexpr std::size_t thread_stack = std::size_t{8} << 20;
// Between the measuring frame and the painted region, for the painting's
// own calls, which would otherwise change bytes that the call is then
// charged with.
constexpr std::size_t gap = 1024;
// Above the bottom of the stack, clear of the guard below it.
constexpr std::size_t bottom_margin = 64 * 1024;

struct paint_job {
    void (*call)(void*);
    void* argument;
    std::size_t shift;  // bytes that move the call down the stack
    char* low;          // the lowest byte that may be painted
    std::size_t used;
};

// Counts from the lowest byte of its own frame, just above the call, so that
// the call's return address and every frame below it are counted. The call
// is made `shift` bytes lower, by a block allocated for that.
__attribute__((noinline)) void paint_call_and_look(paint_job& job)
{
    auto* const caller = static_cast<char*>(__builtin_alloca(job.shift + 1));
    *static_cast<volatile char*>(caller) = 0;
    char* const top = caller - gap;
    // Windows commits a thread's stack a page at a time as its guard page is
    // touched, from the top down, so the pages are touched in that order
    // before they are filled.
    for (char* p = top; p - page >= job.low; p -= page)
        *static_cast<volatile char*>(p - 1) = static_cast<char>(paint);
    std::memset(job.low, paint, static_cast<std::size_t>(top - job.low));
    job.call(job.argument);
    const char* p = job.low;
    while (p != top && static_cast<unsigned char>(*p) == paint)
        ++p;
    job.used = p == top ? 0 : static_cast<std::size_t>(caller - p);
}

#ifdef _WIN32

DWORD WINAPI run_job(LPVOID p)
{
    paint_job& job = *static_cast<paint_job*>(p);
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    job.low = reinterpret_cast<char*>(low) + bottom_margin;
    paint_call_and_look(job);
    return 0;
}

bool run_on_thread(paint_job& job)
{
    HANDLE thread = CreateThread(nullptr, thread_stack, run_job, &job,
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr)
        return false;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return true;
}

#else

void* run_job(void* p)
{
    paint_job& job = *static_cast<paint_job*>(p);
    pthread_attr_t attributes;
    void* low = nullptr;
    std::size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return nullptr;
    const int got = pthread_attr_getstack(&attributes, &low, &size);
    pthread_attr_destroy(&attributes);
    if (got != 0)
        return nullptr;
    job.low = static_cast<char*>(low) + bottom_margin;
    paint_call_and_look(job);
    return nullptr;
}

bool run_on_thread(paint_job& job)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attributes, thread_stack) == 0 &&
                         pthread_create(&thread, &attributes, run_job, &job) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_join(thread, nullptr);
    return started;
}

#endif

}  // namespace

std::size_t painted_stack_use(void (*call)(void*), void* argument, std::size_t shift)
{
    paint_job job{call, argument, shift, nullptr, 0};
    return run_on_thread(job) ? job.used : 0;
}
