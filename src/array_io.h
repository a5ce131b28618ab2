// SPDX-License-Identifier: MIT
// Reading the count and elements of input.txt, and writing the listings.

#ifndef SELSORT_ARRAY_IO_H
#define SELSORT_ARRAY_IO_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// Reads a count and then that many whitespace-separated signed 32-bit
// integers from `in`, accepting what `in >> value` accepts in the classic
// locale; whatever follows them is left unread. Reads `in`'s stream buffer
// directly, so the stream's own state is left as it was. On success fills
// `elements` and returns true. On failure returns false and sets `problem` to
// a short description for the user, such as "element 3 of 5 is missing".
bool read_elements(std::istream& in, std::vector<std::int32_t>& elements,
                   std::string& problem);

// Writes `heading` on a line of its own, then the `count` elements starting at
// `first` on one line, each followed by a single space. Both lines end with
// std::endl, so the listing has reached the stream's destination on return.
void write_listing(std::ostream& out, const char* heading, const std::int32_t* first,
                   std::int32_t count);

#endif
