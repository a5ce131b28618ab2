// SPDX-License-Identifier: MIT
// Reading values in place from a stream buffer's characters, runs of them at
// a time, and character by character where a run stops; the error texts.
#include "read_elements.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ios>
#include <istream>
#include <limits>
#include <new>
#include <streambuf>
#include <vector>

namespace {

enum class extraction { ok, missing, invalid, read_error };

using traits = std::streambuf::traits_type;

// Accepts exactly what `in >> value` accepts with the classic locale:
// leading whitespace, an optional sign, then the whole run of decimal digits,
// whose value must fit in 32 bits; the character after the digits is left
// unread. Working on the stream buffer directly costs a small fraction of
// formatted extraction, which consults the locale for every character.
// The buffer may throw on a read error.
extraction extract_int32(std::streambuf& buf, std::int32_t& value)
{
    traits::int_type c = buf.sgetc();
    while (is_space_char(c))
        c = buf.snextc();
    if (traits::eq_int_type(c, traits::eof()))
        return extraction::missing;

    const bool negative = c == '-';
    if (c == '-' || c == '+')
        c = buf.snextc();
    if (!is_digit_char(c))
        return extraction::invalid;

    const std::uint32_t limit =
        negative ? std::uint32_t{2147483648U} : std::uint32_t{2147483647U};
    std::uint64_t magnitude = 0;
    bool out_of_range = false;
    do {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        if (magnitude > limit) {
            out_of_range = true;
            magnitude = limit;  // keeps consuming digits without overflow
        }
        c = buf.snextc();
    } while (is_digit_char(c));
    if (out_of_range)
        return extraction::invalid;

    value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                               : static_cast<std::int64_t>(magnitude));
    return extraction::ok;
}

// The characters a stream buffer holds ready, [gptr, egptr), are exactly what
// sgetc and snextc would return one by one until they run out, so parsing
// them in place reads the same text without a call per character.
// std::streambuf shows them only to derived classes; a pointer to member
// named through a derived class is the standard's way to reach them on any
// stream buffer.
class get_area : public std::streambuf {
public:
    static const char* next(const std::streambuf& buf)
    {
        return (buf.*&get_area::gptr)();
    }
    static const char* end(const std::streambuf& buf)
    {
        return (buf.*&get_area::egptr)();
    }
    // cppcheck-suppress constParameter ; gbump changes the buffer
    static void consume(std::streambuf& buf, int n) { (buf.*&get_area::gbump)(n); }
};

// Values are parsed into this many at a time, then appended: the run parsers
// write to plain memory, and a vector's storage past its size is not that.
constexpr std::size_t staging_values = 1024;

// Appends values that lie wholly in the buffer's get area to `elements`,
// until it holds `count`, and takes them from the buffer; stops early where
// `parse` does.
void append_in_place(parse_run parse, std::streambuf& buf,
                     std::vector<std::int32_t>& elements, std::size_t count)
{
    const char* const first = get_area::next(buf);
    if (first == nullptr)
        return;
    // gbump takes an int.
    const char* const end =
        first + std::min<std::ptrdiff_t>(get_area::end(buf) - first,
                                         std::numeric_limits<int>::max());
    const char* p = first;
    std::int32_t staging[staging_values + parse_out_slack];
    for (;;) {
        const std::size_t room = std::min(staging_values, count - elements.size());
        const std::size_t taken = parse(p, end, staging, room);
        elements.insert(elements.end(), staging, staging + taken);
        if (taken < room || elements.size() == count)
            break;
    }
    get_area::consume(buf, static_cast<int>(p - first));
}

// `subject` names what was being read, as in "element 3 of 5".
std::string describe_failure(extraction result, const std::string& subject)
{
    switch (result) {
    case extraction::missing:
        return subject + " is missing";
    case extraction::invalid:
        return subject + " is not a valid signed 32-bit integer";
    case extraction::read_error:
    case extraction::ok:
        break;
    }
    return errno != 0 ? std::strerror(errno) : "read error";
}

// A stream buffer reports a failed read by throwing; errno still holds the
// system's reason.
extraction extract_or_read_error(std::streambuf& buf, std::int32_t& value)
{
    errno = 0;
    try {
        return extract_int32(buf, value);
    } catch (const std::ios_base::failure&) {
        return extraction::read_error;
    }
}

}  // namespace

bool read_elements(std::istream& in, std::vector<std::int32_t>& elements,
                   std::string& problem)
{
    return read_elements_with(fastest_parse_run(), in, elements, problem);
}

bool read_elements_with(parse_run parse, std::istream& in,
                        std::vector<std::int32_t>& elements, std::string& problem)
{
    std::streambuf* const buf = in.rdbuf();
    if (buf == nullptr || !in) {
        problem = "cannot read";
        return false;
    }

    std::int32_t count = 0;
    const extraction counted = extract_or_read_error(*buf, count);
    if (counted != extraction::ok) {
        problem = describe_failure(counted, "the count");
        return false;
    }
    if (count < 0) {
        problem = "the count is negative: " + std::to_string(count);
        return false;
    }

    // Reserve rather than resize: a large count from a short file should
    // fail on the missing element, not after touching gigabytes of zeros.
    elements.clear();
    try {
        elements.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        problem = "not enough memory for " + std::to_string(count) + " elements";
        return false;
    }

    // Runs of values are read in place; the one where a run stops (cut by a
    // refill, unusual or invalid) goes through the character-wise path.
    const auto wanted = static_cast<std::size_t>(count);
    for (;;) {
        if (elements.size() < wanted)
            append_in_place(parse, *buf, elements, wanted);
        if (elements.size() == wanted)
            return true;
        std::int32_t value = 0;
        const extraction result = extract_or_read_error(*buf, value);
        if (result != extraction::ok) {
            problem = describe_failure(result, "element " +
                                                   std::to_string(elements.size() + 1) +
                                                   " of " + std::to_string(count));
            return false;
        }
        elements.push_back(value);
    }
}
