// SPDX-License-Identifier: MIT
// The block scans for one pass's minimum, and their dispatch: the vector
// scan of block_scan-inl.h for each wide target, and beside it a scalar one
// that every compiler builds.
#include "scan/min_scan.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "element_types.h"
#include "simd/dispatch.h"
#include "simd/target_list.h"

// The vector scan for AVX2 alone: AVX-512's CPUs run it too, and the
// 16-byte target runs the scalar scan below.
#if SELSORT_HAVE_AVX2
#define SELSORT_TARGET avx2
#include "scan/block_scan-inl.h"
#undef SELSORT_TARGET

namespace selsort::internal::avx2 {
SELSORT_OWN_IMPLEMENTATION(block_scan)
}  // namespace selsort::internal::avx2
#endif

namespace selsort::internal {

// A target without a scan of its own.
template <class Tag> constexpr std::nullptr_t own_block_scan(Tag /*target*/)
{
    return nullptr;
}

namespace {

// The same two steps as the vector scan, in scalar C++ that compilers
// vectorize for whatever the build targets: each block reduced to its
// minimum, the first block holding the smallest noted, and only that one
// searched.
value32* scalar_block_scan(value32* first, value32* last)
{
    if (last - first < short_scan_length)
        return find_first_minimum_short(first, last);

    value32 best = largest_value;
    value32* best_block = first;
    value32* p = first;
    for (; last - p >= block_length; p += block_length) {
        // A fixed trip count with no early exit lets the compiler vectorize.
        value32 block_min = largest_value;
        for (std::ptrdiff_t k = 0; k < block_length; ++k)
            block_min = std::min(block_min, p[k]);
        if (block_min < best) {
            best = block_min;
            best_block = p;
        }
    }
    if (p != last) {
        const value32 tail_min = *std::min_element(p, last);
        if (tail_min < best) {
            best = tail_min;
            best_block = p;
        }
    }
    return std::find(best_block, last, best);
}

}  // namespace

namespace vec128 {
constexpr min_scan block_scan = scalar_block_scan;
SELSORT_OWN_IMPLEMENTATION(block_scan)
}  // namespace vec128

namespace {

constexpr implementation<min_scan> scans_listed[] = {
    SELSORT_OWN_IMPLEMENTATIONS(own_block_scan)};
constexpr auto scan_table = leave_out_missing(scans_listed);

}  // namespace

implementation_table<implementation<min_scan>> min_scans()
{
    return table_of(scan_table);
}

value32* find_first_minimum_long(value32* first, value32* last)
{
    static std::atomic<min_scan> fastest{nullptr};
    return kept_choice(fastest, min_scans, &implementation<min_scan>::run)(first, last);
}

}  // namespace selsort::internal
