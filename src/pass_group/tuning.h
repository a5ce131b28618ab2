// SPDX-License-Identifier: MIT
// The sort's tuning constants, and the reading and listing's, each chosen by
// measurement, with the constraints that bind them: every size and limit of
// the kernel derives from these and the group sizes (group_tiers, group.h).
#ifndef SELSORT_PASS_GROUP_TUNING_H
#define SELSORT_PASS_GROUP_TUNING_H

#include <cstddef>
#include <cstdint>

#include "element_types.h"

namespace selsort::internal {

// The elements that a block scan, and the kernel's read, reduce with one
// tree of vector minimum operations before deciding anything: four cache
// lines. Whole vectors of every target (the targets' block_minimum and
// block_hits assert how many), and a bit of block_hits' 64-bit mask each.
constexpr std::ptrdiff_t block_length = 64;
static_assert(block_length % 16 == 0 && block_length <= 64,
              "a block is whole 64-byte vectors, with a bit of a 64-bit mask each");

// Below this many elements the set-up of a block scan costs more than it
// saves, and scalar code wins. At least a vector of each target's
// (block_scan-inl.h asserts it).
constexpr std::ptrdiff_t short_scan_length = 32;

// Values formatted at a time, each chunk one write to the stream: for a
// file, as few system calls as a copy through a 64 KiB buffer makes, which
// chunks of 4,096 values, some 45 KiB, do not. The chunk's characters are on the
// stack, format_widest a value at most, and must stay well below the sort's
// own stack (write_listing.cpp asserts it).
constexpr position32 listing_chunk = 16384;
static_assert(listing_chunk > 0, "a chunk holds values");

// The candidate list holds its tier's candidates for each pass of its group
// (group_tiers, group.h), and room for cut_room_blocks blocks' more, before
// it is cut back to little more than one a pass: the room lets a cut list
// take whole blocks again, however few its passes.
constexpr int cut_room_blocks = 4;
static_assert(cut_room_blocks >= 1, "a cut list has room for a whole block");

// The one read trusts its bound until it has collected this many elements
// for each pass; past that the bound fell too slowly, and the superblocks
// serve instead.
constexpr int read_budget_per_pass = 12;
static_assert(read_budget_per_pass >= 1, "the read collects at least one a pass");

// On suffixes of at least prefetched_read_length elements (8 MiB), more
// than a core's share of the caches holds, the read asks for the lines
// read_prefetch_bytes ahead of the block it reads. A prefetch retires
// without waiting for its line, so lines keep coming while the read's own
// work fills the core's window; with the hardware's prefetchers alone those
// reads fell behind. On shorter suffixes, which the caches hold, the
// prefetches cost more than they save.
constexpr unsigned read_prefetch_bytes = 16384;
constexpr std::ptrdiff_t prefetched_read_length = 2097152;
static_assert(read_prefetch_bytes % 64 == 0, "prefetches ask for whole cache lines");

// Up to this many hits in a block are written one by one, the same way
// whatever their number, and more are packed or taken in one loop. Where
// the blocks hold less than one candidate on average, most that hold any
// hold one, and fewer than few_hits are written.
constexpr int few_hits = 4;
constexpr int few_hits_sparse = 2;
static_assert(0 < few_hits_sparse && few_hits_sparse <= few_hits,
              "the sparse read writes no more hits one by one than the dense");
// Past them, where a vector does not pack in a register, a block's hits
// are written this many at a step (take_hits, candidates-inl.h): a block's
// writes then run at most this many past its hits, and must stay in it.
constexpr int hits_written_together = 4;
static_assert(hits_written_together >= 1 && block_length % hits_written_together == 0,
              "the steps of writes end at the end of a block");

// The read goes in stretches of this many blocks, and takes a block's hits
// without a branch on whether it has any unless in the stretch before no
// more than one in rare_hits_blocks of the blocks had any: below that share
// the branch's mispredictions cost less than the work it saves.
constexpr int read_stretch_blocks = 32;
constexpr int rare_hits_blocks = 16;
static_assert(read_stretch_blocks % rare_hits_blocks == 0,
              "a stretch is whole shares of rare_hits_blocks blocks");

// The guess of the next group's bound (carry_guess, read-inl.h, argues
// each): the standard deviations of margin above the reach it expects, the
// groups before whose steps and spreads it remembers, and the most it lets
// a growing spread grow in one group.
constexpr int guess_margin_deviations = 4;
constexpr int guess_steps_remembered = 3;
static_assert(guess_steps_remembered >= 1, "the guess needs a step to go by");
constexpr int guess_growth_most = 8;
// A group's last cut that ends on one value tells the next group's guess
// that the values are few, of many copies each, when the list held at
// least a many_copies_share-th of the group's passes in copies of it: the
// next group then needs that value and the next one above it. Fewer
// copies, as on a few thousand values, say the group spans many values.
constexpr int many_copies_share = 2;
static_assert(many_copies_share >= 1, "no more copies than the group's passes");
// Where a group placed copies of few values, the next gap between values is
// taken to change as the last did, and the bound goes this many times that
// gap on, so that a gap a little wider is still covered.
constexpr double guess_gap_margin = 1.25;
static_assert(guess_gap_margin >= 1.0, "the bound reaches the next gap expected");
// A step at least guess_jump_share times the spread of the group before is
// a jump between clusters; the guess remembers the last few.
constexpr int guess_jump_share = 4;
constexpr int guess_jumps_remembered = 3;
static_assert(guess_jump_share >= 2 && guess_jumps_remembered == 3,
              "a jump is wider than the spreads, and three of them show a trend");
// Jumps show a trend only where each changed by about as much as the one
// before: within this factor.
constexpr double guess_jump_steadiness = 1.25;
static_assert(guess_jump_steadiness >= 1.0, "a change is as steady as itself");
// A read served by a bound from the jumps that took more than
// guess_jump_miss_per_pass candidates a pass, twice what the list holds,
// missed; after guess_jump_misses_most misses the guess no longer follows
// the jumps.
constexpr int guess_jump_miss_per_pass = 4;
constexpr int guess_jump_misses_most = 2;
static_assert(guess_jump_miss_per_pass >= 2 && guess_jump_misses_most >= 1 &&
                  guess_jump_misses_most < 128,
              "a miss takes more than the list holds, and misses fit the record");

// Without a guess, the first read's bound is set from one element in
// first_sample_stride of the far region, just above the value below which
// about first_bound_per_pass elements for each pass can be expected.
constexpr int first_sample_stride = 32;
constexpr int first_bound_per_pass = 2;
static_assert(first_sample_stride >= 1 && first_bound_per_pass >= 1,
              "the first bound comes from a sample of at least one element");

// After a wrong guess, one element in a little more than this many
// vectors of the chosen superblocks is sampled for the top of the values
// to collect.
constexpr int exact_sample_stride_vectors = 8;
static_assert(exact_sample_stride_vectors >= 1, "a sample takes at least one vector");

// The radix sort of the slots uses digits of at most this many bits, so
// that its counts stay in the L1 cache, and counts its top digit in this
// many tallies in turn: equal values in a row would each wait on the
// increment before.
constexpr int digit_bits = 11;
constexpr int top_digit_tallies = 4;
static_assert(digit_bits >= 4 && (top_digit_tallies << digit_bits) * 4 <= 32 * 1024,
              "the top digit's tallies fit the L1 cache, and a digit takes 4 bits");

// The kernels of up to this many passes sort their slots by the buckets of
// one digit and by insertion (sort_placeable_in_buckets, passes-inl.h), and
// sort a bucket of more than bucket_sorted_by_insertion slots by its other
// bits first: insertion takes a few steps for each slot of a bucket. Larger
// kernels, whose slots outnumber the buckets of a digit, sort by digits.
constexpr int bucket_sorted_most_passes = 1024;
// ...and only where the suffix is shorter than this many times the passes:
// on longer ones the kept crowd a few buckets and insertion costs more than
// the digits' rounds.
constexpr std::ptrdiff_t bucket_sorted_suffix_per_pass = 4;
constexpr std::uint32_t bucket_sorted_by_insertion = 32;

// A run of ties whose displaced near elements number more than this has
// them sorted by position by counting, and fewer by comparison.
constexpr int displaced_sorted_not_counted = 16;

// The count for the k-th smallest splits a range of values into at most
// 2^bucket_bits buckets a round...
constexpr int bucket_bits = 10;
// ...in this many rows that take turns, for the reason top_digit_tallies
// gives.
constexpr int window_tallies = 4;
static_assert(bucket_bits >= 1 && bucket_bits < 31 && window_tallies >= 1,
              "a round splits a range, and a bucket index fits 32 bits");
// ...and sorts the values instead once no more than this many are left;
// values that must stay where they are are copied out once no more than
// copied_not_counted lie in the window.
constexpr int sorted_not_counted = 16;
constexpr int copied_not_counted = 512;
static_assert(sorted_not_counted >= 1 && copied_not_counted >= sorted_not_counted,
              "the copy is counted or sorted, as any values are");

}  // namespace selsort::internal

#endif
