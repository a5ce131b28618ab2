// SPDX-License-Identifier: MIT
// Reading values in place from a stream buffer's characters, runs of them at
// a time, and character by character where a run stops; the error texts.
#include "io/read_elements.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ios>
#include <istream>
#include <limits>
#include <new>
#include <streambuf>
#include <vector>

namespace selsort::internal {

namespace {

enum class extraction { ok, missing, invalid, read_error };

using traits = std::streambuf::traits_type;

// What the reader knows of the text it has taken, so that a failure can
// say where it lies: nothing more than a count on the way, the place itself
// is worked out only when there is a failure to report.
struct text_account {
    std::uint64_t taken = 0;     // characters taken from the stream buffer
    std::uint64_t token_at = 0;  // where the last value tried starts
    // Its first characters, one more than a message shows, so that it can
    // tell a cut one.
    char token[excerpt_bytes + 1] = {};
    std::size_t token_size = 0;

    void keep(traits::int_type c)
    {
        if (token_size < sizeof token)
            token[token_size++] = traits::to_char_type(c);
    }
};

// Accepts exactly what `in >> value` accepts with the classic locale:
// leading whitespace, an optional sign, then the whole run of decimal digits,
// whose value must fit in 32 bits; the character after the digits is left
// unread. Working on the stream buffer directly costs a small fraction of
// formatted extraction, which consults the locale for every character.
// Counts what it takes in `text`, and keeps the start of the value there.
// The buffer may throw on a read error.
extraction extract_int32(std::streambuf& buf, std::int32_t& value, text_account& text)
{
    traits::int_type c = buf.sgetc();
    while (is_space_char(c)) {
        c = buf.snextc();
        ++text.taken;
    }
    if (traits::eq_int_type(c, traits::eof()))
        return extraction::missing;
    text.token_at = text.taken;
    text.token_size = 0;
    auto take = [&] {
        text.keep(c);
        c = buf.snextc();
        ++text.taken;
    };

    const bool negative = c == '-';
    if (c == '-' || c == '+')
        take();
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
        take();
    } while (is_digit_char(c));
    if (out_of_range)
        return extraction::invalid;

    value = static_cast<value32>(negative ? -static_cast<std::int64_t>(magnitude)
                                          : static_cast<std::int64_t>(magnitude));
    return extraction::ok;
}

// Keeps the rest of the token that `text` holds the start of, up to the
// next whitespace, as far as a message shows it.
void keep_rest_of_token(std::streambuf& buf, text_account& text)
{
    for (traits::int_type c = buf.sgetc();
         text.token_size < sizeof text.token && !traits::eq_int_type(c, traits::eof()) &&
         !is_space_char(c);
         c = buf.snextc())
        text.keep(c);
}

// Sets `problem`'s line and column to those of the character `offset`
// characters after `origin`, by reading the buffer again from there; leaves
// them 0 when it cannot go back there (a buffer that could not tell the
// origin cannot seek to the invalid position it gave either), or the text
// has become shorter meanwhile.
void find_place(std::streambuf& buf, std::streampos origin, std::uint64_t offset,
                read_problem& problem)
{
    if (buf.pubseekpos(origin, std::ios_base::in) == std::streampos(std::streamoff(-1)))
        return;
    std::uint64_t line = 1;
    std::uint64_t column = 1;
    char chunk[4096];
    while (offset > 0) {
        const auto wanted =
            static_cast<std::streamsize>(std::min<std::uint64_t>(offset, sizeof chunk));
        const std::streamsize got = buf.sgetn(chunk, wanted);
        if (got <= 0)
            return;
        for (const char* c = chunk; c != chunk + got; ++c) {
            ++column;
            if (*c == '\n') {
                ++line;
                column = 1;
            }
        }
        offset -= static_cast<std::uint64_t>(got);
    }
    problem.line = line;
    problem.column = column;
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
// `parse` does. Returns how many characters it took.
std::size_t append_in_place(parse_run parse, std::streambuf& buf,
                            std::vector<value32>& elements, std::size_t count)
{
    const char* const first = get_area::next(buf);
    if (first == nullptr)
        return 0;
    // gbump takes an int.
    const char* const end =
        first + std::min<std::ptrdiff_t>(get_area::end(buf) - first,
                                         std::numeric_limits<int>::max());
    const char* p = first;
    value32 staging[staging_values + parse_out_slack];
    for (;;) {
        const std::size_t room = std::min(staging_values, count - elements.size());
        const std::size_t taken = parse(p, end, staging, room);
        elements.insert(elements.end(), staging, staging + taken);
        if (taken < room || elements.size() == count)
            break;
    }
    get_area::consume(buf, static_cast<int>(p - first));
    return static_cast<std::size_t>(p - first);
}

// One read of a stream buffer: the buffer, where in it the read began, and
// what has been taken since.
struct reading {
    std::streambuf& buf;
    std::streampos origin;  // -1 where the buffer cannot tell
    text_account text;
};

// The value that `r.text` holds the start of, shown with its place: the
// rest of its token is read for the message, and the text before it again
// for the place. A read error ends either, and leaves out what it cut.
void describe_invalid(reading& r, const std::string& subject, read_problem& problem)
{
    try {
        keep_rest_of_token(r.buf, r.text);
        find_place(r.buf, r.origin, r.text.token_at, problem);
    } catch (const std::ios_base::failure&) {
    }
    problem.what = subject + " is not a valid signed 32-bit integer: " +
                   quoted_excerpt(std::string(r.text.token, r.text.token_size));
}

// `subject` names what was being read, as in "element 3 of 5".
void describe_failure(extraction result, const std::string& subject, reading& r,
                      read_problem& problem)
{
    switch (result) {
    case extraction::missing:
        problem.what = subject + " is missing";
        return;
    case extraction::invalid:
        describe_invalid(r, subject, problem);
        return;
    case extraction::read_error:
    case extraction::ok:
        break;
    }
    problem.what = errno != 0 ? std::strerror(errno) : "read error";
}

// A stream buffer reports a failed read by throwing; errno still holds the
// system's reason.
extraction extract_or_read_error(reading& r, std::int32_t& value)
{
    errno = 0;
    try {
        return extract_int32(r.buf, value, r.text);
    } catch (const std::ios_base::failure&) {
        return extraction::read_error;
    }
}

}  // namespace

std::string problem_message(const std::string& name, const read_problem& problem)
{
    if (problem.line == 0)
        return name + ": " + problem.what;
    return name + ":" + std::to_string(problem.line) + ":" +
           std::to_string(problem.column) + ": " + problem.what;
}

std::string quoted_excerpt(const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size() && i < excerpt_bytes; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            quoted += static_cast<char>(c);
        } else {
            quoted += "\\x";
            quoted += hex[c >> 4];
            quoted += hex[c & 0xF];
        }
    }
    quoted += '"';
    if (text.size() > excerpt_bytes)
        quoted += "...";
    return quoted;
}

bool read_elements(std::istream& in, std::vector<value32>& elements,
                   read_problem& problem)
{
    return read_elements_with(fastest_parse_run(), in, elements, problem);
}

bool read_elements_with(parse_run parse, std::istream& in, std::vector<value32>& elements,
                        read_problem& problem)
{
    problem = read_problem{};
    std::streambuf* const buf = in.rdbuf();
    if (buf == nullptr || !in) {
        problem.what = "cannot read";
        return false;
    }
    // Asked once here, so that the place of a failure costs nothing until
    // there is one.
    reading r{*buf, buf->pubseekoff(0, std::ios_base::cur, std::ios_base::in), {}};

    position32 count = 0;
    const extraction counted = extract_or_read_error(r, count);
    if (counted != extraction::ok) {
        describe_failure(counted, "the count", r, problem);
        return false;
    }
    if (count < 0) {
        problem.what = "the count is negative: " + std::to_string(count);
        return false;
    }

    // Reserve rather than resize: a large count from a short file should
    // fail on the missing element, not after touching gigabytes of zeros.
    elements.clear();
    try {
        elements.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        problem.what = "not enough memory for " + std::to_string(count) + " elements";
        return false;
    }

    // Runs of values are read in place; the one where a run stops (cut by a
    // refill, unusual or invalid) goes through the character-wise path.
    const auto wanted = static_cast<std::size_t>(count);
    for (;;) {
        if (elements.size() < wanted)
            r.text.taken += append_in_place(parse, *buf, elements, wanted);
        if (elements.size() == wanted)
            return true;
        value32 value = 0;
        const extraction result = extract_or_read_error(r, value);
        if (result != extraction::ok) {
            describe_failure(result,
                             "element " + std::to_string(elements.size() + 1) + " of " +
                                 std::to_string(count),
                             r, problem);
            return false;
        }
        elements.push_back(value);
    }
}

}  // namespace selsort::internal
