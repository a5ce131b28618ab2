// SPDX-License-Identifier: MIT
// The sort allocates nothing: not on its first call in the process, where it
// chooses its kernels, and at no length, whichever group sizes run. Every
// global allocation function is replaced here by one that counts, which is
// why this is a program of its own.

#include "next_minima.h"
#include "sanitizers.h"
#include "selsort/selection_sort.h"
#include "selsort/selsort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#ifdef _WIN32
#include <malloc.h>
#endif

using namespace selsort::internal;

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

// The sanitizers bring allocation functions of their own, which these
// would clash with.
#if !defined(SELSORT_TESTS_SANITIZED)

namespace {

void count_one()
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}

void* allocate(std::size_t size)
{
    count_one();
    void* const p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment)
{
    count_one();
    const auto align = static_cast<std::size_t>(alignment);
#ifdef _WIN32
    void* const p = _aligned_malloc(size == 0 ? 1 : size, align);
#else
    void* p = nullptr;
    if (posix_memalign(&p, std::max(align, sizeof(void*)), size == 0 ? 1 : size) != 0)
        p = nullptr;
#endif
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void free_aligned(void* p)
{
#ifdef _WIN32
    _aligned_free(p);
#else
    std::free(p);
#endif
}

}  // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocate_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocate_aligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment,
                   const std::nothrow_t&) noexcept
{
    try {
        return allocate_aligned(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& tag) noexcept
{
    return operator new(size, alignment, tag);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    free_aligned(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    free_aligned(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    free_aligned(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    free_aligned(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    free_aligned(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    free_aligned(p);
}

// On glibc the C allocation functions can be replaced too, forwarding to
// its own, so that a call to them from any library is counted.
#if defined(__GLIBC__)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);

void* malloc(std::size_t size) noexcept
{
    count_one();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept
{
    count_one();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept
{
    count_one();
    return __libc_realloc(p, size);
}
}
#endif  // __GLIBC__

#endif  // !SELSORT_TESTS_SANITIZED

namespace {

// The first call in the process reaches every group size as its suffix
// shrinks; the others start in each range of lengths: one pass at a time,
// and each size of group (group_tiers).
TEST(NoAllocation, SortAllocatesNothing)
{
#if defined(SELSORT_TESTS_SANITIZED)
    GTEST_SKIP() << "the sanitizers' own allocation functions cannot be replaced "
                    "to count calls";
#endif
    // Each tier's first length, and one short of it where the kernel is the
    // smallest's.
    std::vector<std::int32_t> lengths = {
        static_cast<std::int32_t>(tier_serving(smallest_capacity + 1).from_length) + 3000,
        1, 31};
    for (const group_tier& tier : group_tiers) {
        if (tier.passes <= smallest_capacity)
            lengths.push_back(static_cast<std::int32_t>(tier.from_length) - 1);
        lengths.push_back(static_cast<std::int32_t>(tier.from_length));
    }
    std::mt19937 rng(2);
    std::vector<std::vector<std::int32_t>> inputs;
    for (const std::int32_t n : lengths) {
        std::vector<std::int32_t> v(static_cast<std::size_t>(n));
        // Ties, and values that jump every 4,096 positions, so that guesses fail.
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = static_cast<std::int32_t>(rng() % 1000) +
                   static_cast<std::int32_t>(i / 4096 % 3) * 1000000;
        std::shuffle(v.begin(), v.end(), rng);
        inputs.push_back(std::move(v));
    }

    counting.store(true);
    for (std::vector<std::int32_t>& v : inputs)
        selsort::selection_sort(v.data(), static_cast<std::int32_t>(v.size()));
    counting.store(false);

    EXPECT_EQ(allocations.load(), 0);
    for (const std::vector<std::int32_t>& v : inputs)
        EXPECT_TRUE(std::is_sorted(v.begin(), v.end())) << "n = " << v.size();
}

// Each entry point of the interface, on int32 keys given as the key type it
// takes; the values sorted beside them by key are records of 256 bytes.
struct entry_point {
    const char* name;
    void (*sort)(std::vector<std::int32_t>& keys);
};

struct record {
    unsigned char bytes[256];
};

template <class Key> Key* keys_as(std::vector<std::int32_t>& keys)
{
    return reinterpret_cast<Key*>(keys.data());
}

void ignore_exchange(void*, std::int32_t, std::int32_t) {}

// A length at which groups larger than the smallest kernel's run.
constexpr std::size_t grouped_entry_length =
    static_cast<std::size_t>(tier_serving(smallest_capacity + 1).from_length) + 3000;

const entry_point entry_points[] = {
    {"int32 with a callback",
     [](std::vector<std::int32_t>& k) {
         selsort::selection_sort(k.data(), static_cast<std::int32_t>(k.size()),
                                 [](std::int32_t, std::int32_t) {});
     }},
    {"uint32",
     [](std::vector<std::int32_t>& k) {
         selsort::selection_sort(keys_as<std::uint32_t>(k),
                                 static_cast<std::int32_t>(k.size()));
     }},
    {"uint32 with a callback",
     [](std::vector<std::int32_t>& k) {
         selsort::selection_sort(keys_as<std::uint32_t>(k),
                                 static_cast<std::int32_t>(k.size()),
                                 [](std::int32_t, std::int32_t) {});
     }},
    {"float",
     [](std::vector<std::int32_t>& k) {
         selsort::selection_sort(keys_as<float>(k), static_cast<std::int32_t>(k.size()));
     }},
    {"float with a callback",
     [](std::vector<std::int32_t>& k) {
         selsort::selection_sort(keys_as<float>(k), static_cast<std::int32_t>(k.size()),
                                 [](std::int32_t, std::int32_t) {});
     }},
    {"by key",
     [](std::vector<std::int32_t>& k) {
         static record values[grouped_entry_length];
         selsort::selection_sort_by_key(k.data(), values,
                                        static_cast<std::int32_t>(k.size()));
     }},
    {"C, int32",
     [](std::vector<std::int32_t>& k) {
         selsort_int32_exchanges(k.data(), static_cast<std::int32_t>(k.size()),
                                 ignore_exchange, nullptr);
     }},
    {"C, uint32",
     [](std::vector<std::int32_t>& k) {
         selsort_uint32_exchanges(keys_as<std::uint32_t>(k),
                                  static_cast<std::int32_t>(k.size()), ignore_exchange,
                                  nullptr);
     }},
    {"C, float",
     [](std::vector<std::int32_t>& k) {
         selsort_float_exchanges(keys_as<float>(k), static_cast<std::int32_t>(k.size()),
                                 ignore_exchange, nullptr);
     }},
};

// Every other entry point, at a length of one pass at a time and at one
// where groups run.
TEST(NoAllocation, EveryEntryPointAllocatesNothing)
{
#if defined(SELSORT_TESTS_SANITIZED)
    GTEST_SKIP() << "the sanitizers' own allocation functions cannot be replaced "
                    "to count calls";
#endif
    std::mt19937 rng(3);
    for (const entry_point& entry : entry_points) {
        for (const std::size_t n :
             {std::size_t{100}, std::size_t{grouped_entry_length}}) {
            std::vector<std::int32_t> keys(n);
            for (std::int32_t& x : keys)
                x = static_cast<std::int32_t>(rng());
            allocations.store(0);
            counting.store(true);
            entry.sort(keys);
            counting.store(false);
            EXPECT_EQ(allocations.load(), 0) << entry.name << ", n = " << n;
        }
    }
}

}  // namespace
