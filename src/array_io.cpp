#include "array_io.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ios>
#include <istream>
#include <new>
#include <ostream>
#include <streambuf>

namespace {

enum class extraction { ok, missing, invalid, read_error };

using traits = std::streambuf::traits_type;

bool is_space(traits::int_type c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');  // \t \n \v \f \r
}

bool is_digit(traits::int_type c)
{
    return c >= '0' && c <= '9';
}

// Accepts exactly what `in >> value` accepts with the classic locale:
// leading whitespace, an optional sign, then the whole run of decimal digits,
// whose value must fit in 32 bits; the character after the digits is left
// unread. Working on the stream buffer directly costs a small fraction of
// formatted extraction, which consults the locale for every character.
// The buffer may throw on a read error.
extraction extract_int32(std::streambuf& buf, std::int32_t& value)
{
    traits::int_type c = buf.sgetc();
    while (is_space(c))
        c = buf.snextc();
    if (traits::eq_int_type(c, traits::eof()))
        return extraction::missing;

    const bool negative = c == '-';
    if (c == '-' || c == '+')
        c = buf.snextc();
    if (!is_digit(c))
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
    } while (is_digit(c));
    if (out_of_range)
        return extraction::invalid;

    value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                               : static_cast<std::int64_t>(magnitude));
    return extraction::ok;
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

    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t value = 0;
        const extraction result = extract_or_read_error(*buf, value);
        if (result != extraction::ok) {
            problem = describe_failure(result, "element " + std::to_string(i + 1) +
                                                   " of " + std::to_string(count));
            return false;
        }
        elements.push_back(value);
    }
    return true;
}

void write_listing(std::ostream& out, const char* heading, const std::int32_t* first,
                   std::int32_t count)
{
    out << heading << std::endl;
    // to_chars writes the stream's default decimal form at a fraction of the
    // cost of formatted insertion; the buffer batches the writes.
    constexpr std::ptrdiff_t widest = 12;  // "-2147483648 "
    char buffer[4096];
    char* end = buffer;
    for (std::int32_t i = 0; i < count; ++i) {
        if (buffer + sizeof buffer - end < widest) {
            out.write(buffer, end - buffer);
            end = buffer;
        }
        end = std::to_chars(end, buffer + sizeof buffer, first[i]).ptr;
        *end++ = ' ';
    }
    if (end != buffer)
        out.write(buffer, end - buffer);
    out << std::endl;
}
