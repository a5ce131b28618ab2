// SPDX-License-Identifier: MIT
// Writing the listings of the elements.
#ifndef SELSORT_WRITE_LISTING_H
#define SELSORT_WRITE_LISTING_H

#include <iosfwd>

#include "element_types.h"
#include "io/format_int32.h"
#include "pass_group/tuning.h"

namespace selsort::internal {

// Writes `heading` on a line of its own, then the `count` elements starting at
// `first` on one line, each followed by a single space. Both lines end with
// std::endl, so the listing has reached the stream's destination on return.
void write_listing(std::ostream& out, const char* heading, const value32* first,
                   position32 count);

// write_listing with the formatter `format` (one of format_runs()).
void write_listing_with(format_run format, std::ostream& out, const char* heading,
                        const value32* first, position32 count);

}  // namespace selsort::internal

#endif
