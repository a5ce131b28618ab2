// SPDX-License-Identifier: MIT
// Reading values in place from a stream buffer, and branch-free listing.

#include "array_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ios>
#include <istream>
#include <limits>
#include <new>
#include <ostream>
#include <streambuf>
#include <vector>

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

// Eight characters as one number, the first in the lowest byte whatever the
// machine's byte order.
std::uint64_t load8(const char* p)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::uint64_t word = 0;
    std::memcpy(&word, p, 8);
    return word;
#else
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    return word;
#endif
}

constexpr std::uint64_t every_byte(std::uint8_t b)
{
    return b * std::uint64_t{0x0101010101010101};
}

// Bit 7 of each byte of the result marks a character of `word` that is not a
// decimal digit: a byte at or above 0x80, or one whose low seven bits are
// below '0' or above '9' (adding 0x50 or 0x46 to seven bits carries into bit
// 7 exactly at those bounds, and never into the next byte).
std::uint64_t non_digits(std::uint64_t word)
{
    const std::uint64_t seven_bits = word & every_byte(0x7F);
    return (word | (seven_bits + every_byte(0x46)) | ~(seven_bits + every_byte(0x50))) &
           every_byte(0x80);
}

// How many bytes of `marks` (bit 7 of a byte set or not) come before the
// first marked one: 8 when none is.
int bytes_before_mark(std::uint64_t marks)
{
    if (marks == 0)
        return 8;
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_ctzll(marks) / 8;
#else
    // Below the lowest mark, (lowest - 1) sets bit 7 of every byte; the
    // multiplication sums those bits into the top byte.
    const std::uint64_t lowest = marks & (0 - marks);
    return static_cast<int>(((((lowest - 1) & every_byte(0x80)) >> 7) * every_byte(1)) >>
                            56);
#endif
}

// The number written by the eight digits of `word` (the first in the lowest
// byte), each byte already its digit's value 0 to 9: neighbouring digits,
// then pairs, then fours are combined in one multiplication each, with no
// carry from one lane into the next (99, 9999 and 99999999 fit in 8, 16 and 32
// bits).
std::uint64_t eight_digits_value(std::uint64_t digits)
{
    digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FF;
    digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFF;
    return (digits * 10000 + (digits >> 32)) & 0xFFFFFFFF;
}

// The value of the `n` (1 to 8) digits at `p`: shifted to the top of a
// word, they are the last digits of eight whose leading ones are zero.
// Subtracting '0' from every byte borrows only out of bytes past the
// digits, which the shift drops.
std::uint64_t first_digits_value(const char* p, int n)
{
    if (n == 1)
        return static_cast<std::uint64_t>(*p - '0');
    return eight_digits_value((load8(p) - every_byte('0')) << (8 * (8 - n)));
}

// The value of the `n` (9 or 10) digits at `p`, by arithmetic rather than a
// choice, which would be a branch as hard to predict as the length.
std::uint64_t ten_digits_value(const char* p, int n)
{
    const std::uint64_t first_eight = eight_digits_value(load8(p) - every_byte('0'));
    const auto ninth = static_cast<std::uint64_t>(p[8] - '0');
    const auto tenth = static_cast<std::uint64_t>(p[9] - '0');
    const auto tens = static_cast<std::uint64_t>(n - 9);  // 0 or 1
    return first_eight * (10 + 90 * tens) + ninth * (1 + 9 * tens) + tenth * tens;
}

// The characters from a token's first on that scan_in_place reads at once:
// a sign, ten digits and the character after them fit.
constexpr std::ptrdiff_t scan_width = 16;

// The common case of extract_int32, on characters in memory: whitespace, a
// sign, one to ten digits whose value is in range, and a character after
// them, all before `end`. Then sets `value`, moves `p` to the character
// after the digits and returns true. Otherwise returns false with `p` left
// as it was, so that extract_int32, which reads through refills and knows
// every error, can take over: near `end`, where a value may go on in the
// next refill, for a run of more than ten digits (leading zeros), and for
// anything invalid.
bool scan_in_place(const char*& p, const char* end, std::int32_t& value)
{
    const char* q = p;
    while (end - q >= scan_width && is_space(traits::to_int_type(*q)))
        ++q;
    if (end - q < scan_width)
        return false;

    // The end of the token is found from sixteen characters at once, with
    // no branch per character: it is where the next token begins, so the
    // time to find it bounds the rate at which tokens are read. A sign at
    // the start is not marked.
    const bool negative = *q == '-';
    const int sign = static_cast<int>(negative || *q == '+');
    const std::uint64_t head_marks =
        non_digits(load8(q)) & ~static_cast<std::uint64_t>(0x80 * sign);
    const int length = head_marks != 0 ? bytes_before_mark(head_marks)
                                       : 8 + bytes_before_mark(non_digits(load8(q + 8)));
    const int n = length - sign;
    if (n == 0 || n > 10)
        return false;
    const std::uint64_t magnitude =
        n <= 8 ? first_digits_value(q + sign, n) : ten_digits_value(q + sign, n);
    // The sign by arithmetic too: random signs would mispredict a branch.
    const auto minus = static_cast<std::int64_t>(negative);
    if (magnitude > 2147483647U + static_cast<std::uint64_t>(minus))
        return false;
    value =
        static_cast<std::int32_t>(static_cast<std::int64_t>(magnitude) * (1 - 2 * minus));
    p = q + length;
    return true;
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

// Appends values that lie wholly in the buffer's get area to `elements`,
// until it holds `count`, and takes them from the buffer; stops early where
// scan_in_place does.
void append_in_place(std::streambuf& buf, std::vector<std::int32_t>& elements,
                     std::size_t count)
{
    const char* const first = get_area::next(buf);
    if (first == nullptr)
        return;
    // gbump takes an int.
    const char* const end =
        first + std::min<std::ptrdiff_t>(get_area::end(buf) - first,
                                         std::numeric_limits<int>::max());
    const char* p = first;
    std::int32_t value = 0;
    while (elements.size() < count && scan_in_place(p, end, value))
        elements.push_back(value);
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
        append_in_place(*buf, elements, wanted);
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

namespace {

// Two digits for every value below 100, so that each division by 100 gives
// two characters at once.
constexpr char digit_pairs[] =
    "000102030405060708091011121314151617181920212223242526272829303132333435363738394041"
    "424344454647484950515253545556575859606162636465666768697071727374757677787980818283"
    "84858687888990919293949596979899";

// One two-byte move. Not memcpy: a fortified build (_FORTIFY_SOURCE=3) makes
// that a call to the checked __memcpy_chk, as how much of the buffer is left
// after `at` is known only at run time, and five calls a value made listing
// several times slower. The bound holds by construction (format_before).
void write_pair(char* at, std::uint32_t below_100)
{
    std::copy_n(&digit_pairs[std::size_t{2} * below_100], 2, at);
}

// Writes all ten digits of `magnitude`, leading zeros included, at `at`.
void write_ten_digits(char* at, std::uint32_t magnitude)
{
    const std::uint32_t low = magnitude % 100000000;
    write_pair(at, magnitude / 100000000);  // at most 42
    write_pair(at + 2, low / 1000000);
    write_pair(at + 4, low / 10000 % 100);
    write_pair(at + 6, low / 100 % 100);
    write_pair(at + 8, low % 100);
}

// The number of decimal digits of `magnitude`, as a sum of comparisons rather
// than a loop, so that no branch depends on the value.
int decimal_length(std::uint32_t magnitude)
{
    return 1 + (magnitude >= 10U) + (magnitude >= 100U) + (magnitude >= 1000U) +
           (magnitude >= 10000U) + (magnitude >= 100000U) + (magnitude >= 1000000U) +
           (magnitude >= 10000000U) + (magnitude >= 100000000U) +
           (magnitude >= 1000000000U);
}

// Writes `value` in the stream's default decimal form, exactly what
// std::to_chars writes, followed by a space, so that they end at `end`, and
// returns where they begin. Values of two or more digits all take the same
// steps, so that random values cost no mispredicted branches: all ten digits
// are written, and the leading zeros and an unneeded '-' land before the
// value, on characters that the values before it overwrite when a listing
// is written from its last value to its first. Only the twelve characters
// before `end` are touched.
char* format_before(char* end, std::int32_t value)
{
    *--end = ' ';
    const bool negative = value < 0;
    // Unsigned negation is exact for every value, -2147483648 included.
    const std::uint32_t magnitude = negative ? 0U - static_cast<std::uint32_t>(value)
                                             : static_cast<std::uint32_t>(value);
    char* begin = end - 1;
    if (magnitude < 10) {
        *begin = static_cast<char>('0' + magnitude);
    } else {
        write_ten_digits(end - 10, magnitude);
        begin = end - decimal_length(magnitude);
    }
    begin[-1] = '-';
    return begin - static_cast<int>(negative);
}

}  // namespace

void write_listing(std::ostream& out, const char* heading, const std::int32_t* first,
                   std::int32_t count)
{
    out << heading << std::endl;
    // Large chunks make few writes to the stream: for a file, one system
    // call for each chunk.
    constexpr std::int32_t chunk = 4096;
    // "-2147483648 ", and what format_before touches.
    constexpr std::ptrdiff_t widest = 12;
    char buffer[chunk * widest];
    char* const end = buffer + sizeof buffer;
    for (std::int32_t done = 0; done < count; done += chunk) {
        const std::int32_t last = done + std::min(chunk, count - done);
        char* begin = end;
        for (std::int32_t i = last; i-- > done;)
            begin = format_before(begin, first[i]);
        out.write(begin, end - begin);
    }
    out << std::endl;
}
