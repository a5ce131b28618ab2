// SPDX-License-Identifier: MIT
// selsort_memory_load: a neighbour that keeps memory busy, for whole runs
// measured while other work competes for memory bandwidth, as it does on a
// shared machine. Each of THREADS threads copies back and forth between the
// halves of a buffer of its own, MIB mebibytes, far larger than any cache,
// until SECONDS have passed (0: until stopped) or SIGINT or SIGTERM stops it,
// or, on POSIX systems, the process that started it ends: a caller killed
// before it could stop the neighbour leaves none behind.
//
// Usage: selsort_memory_load [THREADS [MIB [SECONDS]]]   (default: 2 256 60)
//
// Once every thread has touched its buffer and copies, it says so in one line
// on standard output, so that a caller can wait for the full load before it
// times anything; when it stops, one more line says how many bytes were
// copied a second. A bad argument or a buffer it cannot have is one line on
// standard error and status 1.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace {

// Written by the signal handler, so it must be lock-free.
std::atomic<bool> stopping{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");

extern "C" void stop_on_signal(int)
{
    stopping.store(true);
}

#if defined(__unix__) || defined(__APPLE__)
// An orphan is handed to another parent.
const pid_t first_parent = getppid();
bool caller_gone()
{
    return getppid() != first_parent;
}
#else
bool caller_gone()
{
    return false;
}
#endif

struct copier {
    std::unique_ptr<char[]> buffer;
    std::size_t half = 0;
    std::uint64_t copied = 0;  // bytes
};

// Touches every page first, so that the copying that follows moves memory,
// not page faults; then, once every thread is ready (`go`), copies one half
// over the other until stopped.
void copy_until_stopped(copier& c, std::atomic<int>& ready, const std::atomic<bool>& go)
{
    char* const low = c.buffer.get();
    char* const high = low + c.half;
    std::memset(low, 1, 2 * c.half);
    ready.fetch_add(1);
    while (!go.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (bool down = true; !stopping.load(std::memory_order_relaxed); down = !down) {
        std::memcpy(down ? low : high, down ? high : low, c.half);
        c.copied += c.half;
    }
}

// The argument at `i`, a whole number from `least` to `most`, or `otherwise`
// when there is none; false after saying why when it is not one.
bool read_argument(int argc, char** argv, int i, const char* what, long long least,
                   long long most, long long otherwise, long long& value)
{
    value = otherwise;
    if (argc <= i)
        return true;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(argv[i], &end, 10);
    if (end != argv[i] && *end == '\0' && errno == 0 && value >= least && value <= most)
        return true;
    std::fprintf(
        stderr,
        "selsort_memory_load: %s must be a whole number from %lld to %lld, not '%s'\n",
        what, least, most, argv[i]);
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    long long threads = 0;
    long long mib = 0;
    long long seconds = 0;
    // A half of at least a mebibyte; the whole buffer within size_t.
    const auto most_mib = static_cast<long long>(
        std::min<std::uint64_t>(SIZE_MAX >> 21, std::uint64_t{1} << 30));
    if (argc > 4 || !read_argument(argc, argv, 1, "THREADS", 1, 1024, 2, threads) ||
        !read_argument(argc, argv, 2, "MIB", 2, most_mib, 256, mib) ||
        !read_argument(argc, argv, 3, "SECONDS", 0, 1000000000, 60, seconds)) {
        if (argc > 4)
            std::fputs("usage: selsort_memory_load [THREADS [MIB [SECONDS]]]\n", stderr);
        return 1;
    }
    // Allocated here, so that a buffer it cannot have is said plainly; each
    // thread touches its own first, so that its pages lie near it.
    std::vector<copier> copiers(static_cast<std::size_t>(threads));
    for (copier& c : copiers) {
        c.half = static_cast<std::size_t>(mib) << 19;
        c.buffer.reset(new (std::nothrow) char[2 * c.half]);
        if (!c.buffer) {
            std::fprintf(
                stderr,
                "selsort_memory_load: no memory for %lld MiB on each of %lld threads\n",
                mib, threads);
            return 1;
        }
    }
    std::signal(SIGINT, stop_on_signal);
    std::signal(SIGTERM, stop_on_signal);

    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> running;
    for (copier& c : copiers)
        running.emplace_back(copy_until_stopped, std::ref(c), std::ref(ready),
                             std::cref(go));
    while (ready.load() < threads && !stopping.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    go.store(true);
    std::printf("selsort_memory_load: %lld thread%s copying, %lld MiB each\n", threads,
                threads == 1 ? "" : "s", mib);
    std::fflush(stdout);
    const auto end = start + std::chrono::seconds(seconds);
    while (!stopping.load() && !caller_gone() &&
           (seconds == 0 || std::chrono::steady_clock::now() < end))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stopping.store(true);
    for (std::thread& t : running)
        t.join();

    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::uint64_t copied = 0;
    for (const copier& c : copiers)
        copied += c.copied;
    std::printf(
        "selsort_memory_load: %lld thread%s copied %.1f GB in %.1f s, %.1f GB/s\n",
        threads, threads == 1 ? "" : "s", static_cast<double>(copied) / 1e9, took.count(),
        static_cast<double>(copied) / 1e9 / took.count());
    return 0;
}
