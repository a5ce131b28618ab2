// SPDX-License-Identifier: MIT
// Reading the count and elements of input.txt from a stream.
#ifndef SELSORT_READ_ELEMENTS_H
#define SELSORT_READ_ELEMENTS_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "element_types.h"
#include "io/parse_int32.h"

namespace selsort::internal {

// What stopped a read, for the user.
struct read_problem {
    // What is wrong, such as "element 3 of 5 is missing"; for a value that
    // is not a valid signed 32-bit integer, its text too, as in
    // `element 2 of 5 is not a valid signed 32-bit integer: "12x"`.
    std::string what;
    // Where that value starts, from 1: lines end at '\n', and a column
    // counts bytes. 0 and 0 when the problem is not at a value (a missing
    // one, a negative count, a read error), or when the stream cannot go
    // back to where the read began to count them, as a pipe cannot.
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

// The message for `problem` in the file `name`: "input.txt:2:5: what", or
// "input.txt: what" when it has no place.
std::string problem_message(const std::string& name, const read_problem& problem);

// The most bytes of a value's text that a message shows.
constexpr std::size_t excerpt_bytes = 32;

// `text` as a message shows it: in double quotes, with `"` and `\` escaped
// as \" and \\, and every byte outside printable ASCII as \xHH; cut after
// excerpt_bytes bytes, with "..." after the closing quote when it is cut.
std::string quoted_excerpt(const std::string& text);

// Reads a count and then that many whitespace-separated signed 32-bit
// integers from `in`, accepting what `in >> value` accepts in the classic
// locale: a value ends at the first character that cannot continue it, and
// the next one starts there. Whatever follows them is left unread. Reads
// `in`'s stream buffer directly, so the stream's own state is left as it
// was. On success fills `elements` and returns true. On failure returns
// false and sets `problem`; the stream buffer may then have been read again
// from where the read began, to find the problem's line and column.
bool read_elements(std::istream& in, std::vector<value32>& elements,
                   read_problem& problem);

// read_elements with the run parser `parse` (one of parse_runs()) for the
// values that lie whole in the stream buffer.
bool read_elements_with(parse_run parse, std::istream& in, std::vector<value32>& elements,
                        read_problem& problem);

}  // namespace selsort::internal

#endif
