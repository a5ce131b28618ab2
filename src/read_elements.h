// SPDX-License-Identifier: MIT
// Reading the count and elements of input.txt from a stream.
#ifndef SELSORT_READ_ELEMENTS_H
#define SELSORT_READ_ELEMENTS_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "parse_int32.h"

// Reads a count and then that many whitespace-separated signed 32-bit
// integers from `in`, accepting what `in >> value` accepts in the classic
// locale; whatever follows them is left unread. Reads `in`'s stream buffer
// directly, so the stream's own state is left as it was. On success fills
// `elements` and returns true. On failure returns false and sets `problem` to
// a short description for the user, such as "element 3 of 5 is missing".
bool read_elements(std::istream& in, std::vector<std::int32_t>& elements,
                   std::string& problem);

// read_elements with the run parser `parse` (one of parse_runs()) for the
// values that lie whole in the stream buffer.
bool read_elements_with(parse_run parse, std::istream& in,
                        std::vector<std::int32_t>& elements, std::string& problem);

#endif
