// SPDX-License-Identifier: MIT
// The kernel's tuning constants, each chosen by measurement: every size and
// limit of the kernel derives from these and the group sizes (group.h).
#ifndef SELSORT_PASS_GROUP_TUNING_H
#define SELSORT_PASS_GROUP_TUNING_H

// The candidate list holds this many keys for each pass of its group
// before it is cut to one a pass: a longer list is cut less often.
constexpr int candidates_per_pass = 3;

// The one read trusts its bound until it has collected this many elements
// for each pass; past that the bound fell too slowly, and the superblocks
// serve instead.
constexpr int read_budget_per_pass = 12;

// Without a guess, the first read's bound is set from one element in
// first_sample_stride of the far region, just above the value below which
// about first_bound_per_pass elements for each pass can be expected.
constexpr int first_sample_stride = 32;
constexpr int first_bound_per_pass = 2;

// The far region has at most this many superblocks for each pass the
// kernel holds, so that after a wrong guess the k superblocks chosen are at
// most 1/superblocks_per_pass of it.
constexpr int superblocks_per_pass = 8;

// After a wrong guess, one vector in this many of the chosen superblocks is
// sampled for a window of values.
constexpr int exact_sample_stride_vectors = 8;

// The radix sort of the slots uses digits of at most this many bits, so
// that its counts stay in the L1 cache.
constexpr int digit_bits = 11;

// The count for the k-th smallest splits a range of values into at most
// 2^bucket_bits buckets a round...
constexpr int bucket_bits = 10;
// ...and sorts the values instead once no more than this many are left.
constexpr int sorted_not_counted = 16;

#endif
