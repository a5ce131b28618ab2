// SPDX-License-Identifier: MIT
// Writing the listings of the elements.
#ifndef SELSORT_WRITE_LISTING_H
#define SELSORT_WRITE_LISTING_H

#include <cstdint>
#include <iosfwd>

#include "format_int32.h"

// Values formatted at a time, each chunk one write to the stream: for a
// file, as few system calls as a copy through a 64 KiB buffer makes, which
// 4,096 values, some 45 KiB, were not. The chunk's characters are on the
// stack, some 192 KiB, below the sort's own stack.
constexpr std::int32_t listing_chunk = 16384;

// Writes `heading` on a line of its own, then the `count` elements starting at
// `first` on one line, each followed by a single space. Both lines end with
// std::endl, so the listing has reached the stream's destination on return.
void write_listing(std::ostream& out, const char* heading, const std::int32_t* first,
                   std::int32_t count);

// write_listing with the formatter `format` (one of format_runs()).
void write_listing_with(format_run format, std::ostream& out, const char* heading,
                        const std::int32_t* first, std::int32_t count);

#endif
