#ifndef SELSORT_MIN_SCAN_H
#define SELSORT_MIN_SCAN_H

#include <cstddef>
#include <cstdint>

// Each of these returns the position of the first smallest value in
// [first, last), which must not be empty. They differ only in speed.
using min_scan = std::int32_t* (*)(std::int32_t* first, std::int32_t* last);

// Below this many elements the set-up of a block scan costs more than it
// saves, and the scalar loop wins.
constexpr std::ptrdiff_t short_scan_length = 16;

// The scalar loop, kept inline so that the short passes at the end of every
// sort pay no call.
inline std::int32_t* find_first_minimum_short(std::int32_t* first, std::int32_t* last)
{
    std::int32_t smallest = *first;
    std::int32_t* at = first;
    for (std::int32_t* p = first + 1; p != last; ++p) {
        if (*p < smallest) {
            smallest = *p;
            at = p;
        }
    }
    return at;
}

// Plain C++ that compilers vectorize for whatever the build targets.
std::int32_t* find_first_minimum_portable(std::int32_t* first, std::int32_t* last);

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define SELSORT_HAVE_AVX2_SCAN 1
// Requires a CPU with AVX2; see fastest_min_scan.
std::int32_t* find_first_minimum_avx2(std::int32_t* first, std::int32_t* last);
#endif

// The fastest of the above that the running CPU supports.
min_scan fastest_min_scan();

// Calls the fastest scan; chooses it on first use.
std::int32_t* find_first_minimum_long(std::int32_t* first, std::int32_t* last);

// The scan a selection sort wants at every pass: the scalar loop on short
// ranges, the fastest block scan for the CPU on the rest.
inline std::int32_t* find_first_minimum(std::int32_t* first, std::int32_t* last)
{
    if (last - first < short_scan_length)
        return find_first_minimum_short(first, last);
    return find_first_minimum_long(first, last);
}

#endif
