// SPDX-License-Identifier: MIT
// Writing a listing through the stream in large chunks.
#include "io/write_listing.h"

#include <algorithm>
#include <ostream>

namespace selsort::internal {

// Formats the elements chunk by chunk into one reused stack buffer, each chunk going out in a
// single write. Write errors stay in the stream's state, which main tests after the second
// listing.
void write_listing(std::ostream& out, const char* heading, const value32* first,
                   position32 count)
{
    write_listing_with(fastest_format_run(), out, heading, first, count);
}

void write_listing_with(format_run format, std::ostream& out, const char* heading,
                        const value32* first, position32 count)
{
    out << heading << std::endl;
    constexpr position32 chunk = listing_chunk;
    char buffer[chunk * format_widest + format_slack];
    static_assert(sizeof buffer <= std::size_t{256} * 1024,
                  "a chunk's characters stay well below the sort's stack "
                  "(selsort/selection_sort.h)");
    // A count of 0 skips the loop and leaves an empty line under the heading.
    for (position32 done = 0; done < count; done += chunk) {
        const position32 values = std::min(chunk, count - done);
        const char* const end =
            format(first + done, static_cast<std::size_t>(values), buffer);
        // The text's length varies with the values, so it comes from the end the formatter
        // returns.
        out.write(buffer, end - buffer);
    }
    out << std::endl;
}

}  // namespace selsort::internal
