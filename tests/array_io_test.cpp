// SPDX-License-Identifier: MIT
// Tests of read_elements and write_listing against formatted stream I/O, for
// every run parser and every formatter that the CPU can run.

#include "io/parse_int32.h"
#include "io/read_elements.h"
#include "io/write_listing.h"
#include "reference_read.h"
#include "runnable.h"
#include "trickle_buf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <tuple>
#include <vector>

using namespace selsort::internal;

namespace {

using values = std::vector<std::int32_t>;

const std::vector<implementation<parse_run>> parsers = runnable(parse_runs());
const std::vector<implementation<format_run>> formatters = runnable(format_runs());

// What read_elements_with makes of `in`, with `parse`: `problem` is the
// whole message for input.txt.
struct read_result {
    bool ok;
    values elements;
    std::string problem;
};

read_result read_with(parse_run parse, std::istream& in)
{
    read_result r;
    read_problem problem;
    r.ok = read_elements_with(parse, in, r.elements, problem);
    if (!r.ok)
        r.problem = problem_message("input.txt", problem);
    return r;
}

// `content`, with the get area cut into the sizes `sizes` (none at all when
// empty), read by every parser, each compared with formatted extraction,
// and with what it leaves unread.
void expect_as_reference(const std::string& content,
                         const std::vector<std::vector<std::size_t>>& bufferings);

struct read_case {
    const char* name;
    std::string content;
    values expected;      // when `problem` is empty
    std::string problem;  // the expected complaint, if any
};

void PrintTo(const read_case& c, std::ostream* os)
{
    *os << c.name;
}

class ReadElements : public testing::TestWithParam<read_case> {};

TEST_P(ReadElements, ReadsOrComplains)
{
    const read_case& c = GetParam();
    for (const auto& parser : parsers) {
        std::istringstream in(c.content);
        const read_result r = read_with(parser.run, in);
        EXPECT_EQ(r.problem, c.problem) << parser.name;
        EXPECT_EQ(r.ok, c.problem.empty()) << parser.name;
        if (r.ok) {
            EXPECT_EQ(r.elements, c.expected) << parser.name;
        }
    }
    std::istringstream in(c.content);
    values elements;
    read_problem problem;
    EXPECT_EQ(read_elements(in, elements, problem), c.problem.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadElements,
    testing::Values(
        read_case{"MixedWhitespace", " \t\n3\r\n 5\t\t-2\n\n\v\f9", {5, -2, 9}, ""},
        read_case{"PlusSign", "2 +7 -0", {7, 0}, ""},
        read_case{"Extremes", "2 -2147483648 2147483647", {-2147483648, 2147483647}, ""},
        read_case{"TrailingValuesUnread", "2 7 1 99 100 not-a-number", {7, 1}, ""},
        read_case{"ZeroCount", "0", {}, ""},
        read_case{"Empty", "", {}, "input.txt: the count is missing"},
        read_case{"OnlyWhitespace", " \n\t ", {}, "input.txt: the count is missing"},
        read_case{
            "CountNotNumber",
            "three 1 2 3",
            {},
            "input.txt:1:1: the count is not a valid signed 32-bit integer: \"three\""},
        read_case{"CountTooLarge",
                  "\n  2147483648 1",
                  {},
                  "input.txt:2:3: the count is not a valid signed 32-bit integer: "
                  "\"2147483648\""},
        read_case{
            "CountNegative", "-4 1 2 3 4", {}, "input.txt: the count is negative: -4"},
        read_case{"EndsEarly", "5\n1 2\n", {}, "input.txt: element 3 of 5 is missing"},
        read_case{"LoneSign",
                  "2 1 -",
                  {},
                  "input.txt:1:5: element 2 of 2 is not a valid signed 32-bit integer: "
                  "\"-\""},
        read_case{"ElementNotNumber",
                  "3 1 x 2",
                  {},
                  "input.txt:1:5: element 2 of 3 is not a valid signed 32-bit integer: "
                  "\"x\""},
        read_case{"ElementTooSmall",
                  "2 1\r\n-2147483649\t",
                  {},
                  "input.txt:2:1: element 2 of 2 is not a valid signed 32-bit integer: "
                  "\"-2147483649\""},
        // A value ends at the first character that cannot continue it.
        read_case{"FractionAfterElement",
                  "2 1.5 2",
                  {},
                  "input.txt:1:4: element 2 of 2 is not a valid signed 32-bit integer: "
                  "\".5\""},
        read_case{"FractionAfterLastElement", "2 1 2.5", {1, 2}, ""},
        read_case{"SignsStartValues", "3 1-2+3", {1, -2, 3}, ""},
        read_case{"HexCountIsZero", "0x10 1 2", {}, ""},
        read_case{"LettersAfterDigits",
                  "3\n1 12abc 3",
                  {},
                  "input.txt:2:5: element 3 of 3 is not a valid signed 32-bit integer: "
                  "\"abc\""},
        // Quotes, backslashes and unprintable bytes escaped, a NUL included,
        // and a long token cut.
        read_case{"EscapedText",
                  std::string("2 1 \"a\\\0\x7f\xc3\xa9\"\n", 13),
                  {},
                  "input.txt:1:5: element 2 of 2 is not a valid signed 32-bit integer: "
                  "\"\\\"a\\\\\\x00\\x7f\\xc3\\xa9\\\"\""},
        read_case{"LongTokenCut",
                  "1 x" + std::string(10000, '7') + " 5",
                  {},
                  "input.txt:1:3: element 1 of 1 is not a valid signed 32-bit integer: "
                  "\"x7777777777777777777777777777777\"..."},
        read_case{"LongNumberCut",
                  "1\n " + std::string(10000, '9') + "x",
                  {},
                  "input.txt:2:2: element 1 of 1 is not a valid signed 32-bit integer: "
                  "\"99999999999999999999999999999999\"..."},
        read_case{"TokenOfExactlyTheShownLength",
                  "1 " + std::string(32, '9'),
                  {},
                  "input.txt:1:3: element 1 of 1 is not a valid signed 32-bit integer: "
                  "\"99999999999999999999999999999999\""}),
    [](const testing::TestParamInfo<read_case>& info) {
        return std::string(info.param.name);
    });

TEST(ReadElements, AcceptsWhatFormattedExtractionAccepts)
{
    // Tokens near every boundary of the syntax and of the range, joined by
    // random separators, some of which glue tokens together.
    const std::vector<std::string> tokens = {"0",
                                             "7",
                                             "-0",
                                             "+0",
                                             "+",
                                             "-",
                                             "+-1",
                                             "--1",
                                             "00012",
                                             "-00012",
                                             "2147483647",
                                             "2147483648",
                                             "-2147483648",
                                             "-2147483649",
                                             "99999999999999999999",
                                             "-99999999999999999999",
                                             "000000000002147483647",
                                             "1.5",
                                             "0x1f",
                                             "12ab",
                                             "a",
                                             "\xff",
                                             "3e2"};
    const std::vector<std::string> separators = {" ",    "\t", "\n", "\r\n",
                                                 "\v\f", "  ", ""};
    std::mt19937 rng(99);
    auto pick = [&rng](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    };
    for (int round = 0; round < 5000; ++round) {
        std::string content = std::to_string(round % 7);
        const int length = std::uniform_int_distribution<int>(0, 8)(rng);
        for (int t = 0; t < length; ++t) {
            content += pick(separators);
            // Mostly valid numbers, so that many inputs get past the count.
            content += round % 3 == 0 ? pick(tokens) : std::to_string(rng() % 2001);
        }
        if (round % 2 == 0)
            content += pick(separators);

        values expected;
        std::string expected_problem;
        const bool expected_ok = reference_read(content, expected, expected_problem);
        for (const auto& parser : parsers) {
            std::istringstream in(content);
            const read_result r = read_with(parser.run, in);
            ASSERT_EQ(r.ok, expected_ok) << parser.name << ": " << content;
            EXPECT_EQ(r.problem, expected_problem) << parser.name << ": " << content;
            if (expected_ok) {
                EXPECT_EQ(r.elements, expected) << parser.name << ": " << content;
            }
        }
    }
}

// What formatted extraction leaves unread after the count and its elements.
std::string rest_after_reference(const std::string& content)
{
    std::istringstream in(content);
    std::int32_t count = 0;
    in >> count;
    std::int32_t v = 0;
    for (std::int32_t i = 0; i < count; ++i)
        in >> v;
    in.clear();
    return content.substr(static_cast<std::size_t>(in.tellg()));
}

TEST(ReadElements, SameThroughEveryBufferingAsFormattedExtraction)
{
    // Numbers of every length, either side of every bound of the range and
    // of the digits, with leading zeros, and followed by characters next to
    // the digits in the character set or with the high bit set.
    const std::vector<std::string> tokens = {"0",
                                             "-0",
                                             "+0",
                                             "7",
                                             "-45",
                                             "+678",
                                             "9012",
                                             "-34567",
                                             "890123",
                                             "-4567890",
                                             "12345678",
                                             "-123456789",
                                             "+1234567890",
                                             "999999999",
                                             "1000000000",
                                             "-1000000000",
                                             "2147483647",
                                             "-2147483648",
                                             "2147483648",
                                             "-2147483649",
                                             "4294967296",
                                             "9999999999",
                                             "12345678901",
                                             "0000000000",
                                             "00000000000",
                                             "0000000000000000000012",
                                             "-0000000002147483648",
                                             "000000000002147483648",
                                             "+",
                                             "-",
                                             "+-1",
                                             "1:",
                                             "1/",
                                             "7\xb9",
                                             "\xb0",
                                             "5\x80",
                                             "\xff",
                                             "12ab",
                                             "1.5"};
    const std::vector<std::string> separators = {" ",
                                                 "\n",
                                                 "\r\n",
                                                 "\t",
                                                 "\v\f",
                                                 "  ",
                                                 "",
                                                 std::string(20, ' '),
                                                 std::string(40, '\n')};
    const std::vector<std::vector<std::size_t>> bufferings = {
        {}, {1}, {2, 3}, {5, 11, 17}, {16, 17, 18, 19}, {24, 1, 40}, {64, 7}, {1000}};
    std::mt19937 rng(2026);
    auto pick = [&rng](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    };
    for (int round = 0; round < 3000; ++round) {
        const int length = std::uniform_int_distribution<int>(0, 60)(rng);
        std::string content = std::to_string(round % 4 == 0 ? length + 1 : length);
        for (int t = 0; t < length; ++t) {
            // Mostly one plain separator, so that most contents are valid.
            content += rng() % 4 == 0 ? pick(separators) : "\n";
            content += round % 3 == 0 || rng() % 8 == 0
                           ? pick(tokens)
                           : std::to_string(static_cast<std::int32_t>(rng()));
        }
        content += pick(separators) + pick(tokens);

        expect_as_reference(content, bufferings);
    }
}

void expect_as_reference(const std::string& content,
                         const std::vector<std::vector<std::size_t>>& bufferings)
{
    values expected;
    std::string expected_problem;
    const bool expected_ok = reference_read(content, expected, expected_problem);
    const std::string expected_rest = expected_ok ? rest_after_reference(content) : "";
    for (const auto& parser : parsers) {
        for (const auto& sizes : bufferings) {
            trickle_buf buf(content, sizes);
            std::istream in(&buf);
            const read_result r = read_with(parser.run, in);
            ASSERT_EQ(r.ok, expected_ok)
                << parser.name << ": " << content << "\nrefills of " << sizes.size();
            EXPECT_EQ(r.problem, expected_problem) << parser.name << ": " << content;
            if (expected_ok) {
                EXPECT_EQ(r.elements, expected) << parser.name << ": " << content;
                EXPECT_EQ(buf.rest(), expected_rest) << parser.name << ": " << content;
            }
        }
    }
}

// The word-wise classes, which compilers without vector types run, and the
// vector ones every other build runs: every byte value at every place of a
// block, each class bit against the character's own test.
TEST(ReadElements, BlockClassesOfEveryByteAtEveryPlace)
{
    for (int first = 0; first < 256; ++first) {
        char block[parse_block];
        for (int i = 0; i < parse_block; ++i)
            block[i] = static_cast<char>((first + 37 * i) & 0xFF);
        const char_classes words = classify_block_words(block);
        const char_classes vectors = classify_block_vec128(block);
        for (int i = 0; i < parse_block; ++i) {
            const int c = static_cast<unsigned char>(block[i]);
            const bool classes[] = {is_space_char(c), is_digit_char(c),
                                    c == '+' || c == '-'};
            for (const char_classes& got : {words, vectors}) {
                const std::uint64_t bits[] = {got.space, got.digit, got.sign};
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ((bits[k] >> i) & 1, std::uint64_t{classes[k]})
                        << "class " << k << " of byte " << c << " at " << i
                        << (&got == &words ? ", words" : ", vectors");
            }
        }
    }
}

// The run parsers work on blocks of 64 characters from where a run starts,
// right after the count. Every token here starts at every position of a
// block in turn (the count's own whitespace moves it on), so that signs,
// digits and faults fall on the block's last and first characters, and a
// token runs from one block into the next; and get areas of a few sizes cut
// it at every place too.
TEST(ReadElements, TokensAtEveryPlaceOfABlockAsFormattedExtraction)
{
    const std::vector<std::string> tokens = {"-5",
                                             "+7",
                                             "-",
                                             "- 5",
                                             "+\n",
                                             "-2147483648",
                                             "2147483648",
                                             "12-3",
                                             "1x",
                                             "00000000000012",
                                             "-0000000000000000000000009",
                                             "1234567890",
                                             "4294967296",
                                             "01234567890",
                                             "-02147483648"};
    const std::vector<std::vector<std::size_t>> bufferings = {
        {}, {1}, {7, 64}, {65}, {130}};
    for (const std::string& token : tokens) {
        for (std::size_t shift = 0; shift < 140; ++shift) {
            const std::string content = "3" +
                                        std::string(shift, shift % 3 == 0 ? '\n' : ' ') +
                                        token + " 42\t" + token;
            expect_as_reference(content, bufferings);
        }
    }
}

// Whitespace and tokens longer than a block, and whole blocks of short
// values, through get areas large enough for several blocks.
TEST(ReadElements, LongRunsAsFormattedExtraction)
{
    const std::vector<std::vector<std::size_t>> bufferings = {{}, {100}, {63, 129}};
    const std::string zeros(150, '0');
    const std::vector<std::string> contents = {
        "2" + std::string(200, ' ') + "1" + std::string(70, '\n') + "2",
        "2 " + zeros + "5 " + zeros,
        "2 -" + zeros + "7 +" + zeros + "8",
        "2 " + std::string(100, '7'),
        "2 1 " + std::string(100, 'x'),
        "40 " + [] {
            std::string text;
            for (int i = 0; i < 40; ++i)
                text += std::to_string(i % 10) + (i % 2 == 0 ? " " : "\n");
            return text;
        }()};
    for (const std::string& content : contents)
        expect_as_reference(content, bufferings);
}

// Fails every read after its text, as a stream buffer does on a read error:
// by throwing, with errno set to `reason` or left 0.
class failing_buf : public std::streambuf {
public:
    failing_buf(std::string text, int reason) : text_(std::move(text)), reason_(reason)
    {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    int_type underflow() override
    {
        errno = reason_;
        throw std::ios_base::failure("read failed");
    }

private:
    std::string text_;
    int reason_;
};

TEST(ReadElements, ReadErrorsAndUnreadableStreams)
{
    // The system's reason when there is one; the error cuts a value, and
    // comes after values read in place.
    for (const auto& parser : parsers) {
        for (const auto& [text, reason, problem] :
             {std::tuple<std::string, int, std::string>{"3 1 2 3", EIO,
                                                        std::strerror(EIO)},
              {"3 1 2 3", 0, "read error"},
              {"", EIO, std::strerror(EIO)}}) {
            failing_buf buf(text, reason);
            std::istream in(&buf);
            const read_result r = read_with(parser.run, in);
            EXPECT_FALSE(r.ok) << parser.name;
            EXPECT_EQ(r.problem, "input.txt: " + problem) << parser.name << ": " << text;
        }
        std::istream no_buffer(nullptr);
        EXPECT_EQ(read_with(parser.run, no_buffer).problem, "input.txt: cannot read")
            << parser.name;
        std::istringstream failed("1 2");
        failed.setstate(std::ios::failbit);
        EXPECT_EQ(read_with(parser.run, failed).problem, "input.txt: cannot read")
            << parser.name;
    }
}

// Forgets its text when sought, as a file cut short meanwhile would read.
class forgetting_buf : public std::stringbuf {
public:
    explicit forgetting_buf(const std::string& text) : std::stringbuf(text, std::ios::in)
    {
    }

protected:
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override
    {
        str("");
        return pos;
    }
};

// The place needs the text before the value read again; without that, the
// message still shows the value's text. A read error cuts that text.
TEST(ReadElements, PlaceOnlyWhereTheTextCanBeReadAgain)
{
    const std::string content = "3\n1 x2 3";
    const std::string what =
        "element 2 of 3 is not a valid signed 32-bit integer: \"x2\"";
    for (const auto& parser : parsers) {
        for (const std::vector<std::size_t>& sizes :
             {std::vector<std::size_t>{}, std::vector<std::size_t>{2}}) {
            trickle_buf pipe(content, sizes, false);
            std::istream from_pipe(&pipe);
            EXPECT_EQ(read_with(parser.run, from_pipe).problem, "input.txt: " + what)
                << parser.name;
        }
        forgetting_buf shortened(content);
        std::istream from_shortened(&shortened);
        EXPECT_EQ(read_with(parser.run, from_shortened).problem, "input.txt: " + what)
            << parser.name;
        failing_buf failing("3 1 x2", EIO);
        std::istream from_failing(&failing);
        EXPECT_EQ(read_with(parser.run, from_failing).problem, "input.txt: " + what)
            << parser.name;
    }
}

// More values in one get area than are parsed at a time, on either side of
// that count, with the last value cut by the end of the text or not.
TEST(ReadElements, ManyValuesInPlaceAsFormattedExtraction)
{
    std::mt19937 rng(5);
    for (const int count : {1023, 1024, 1025, 5000}) {
        std::string content = std::to_string(count);
        for (int i = 0; i < count; ++i)
            content += (rng() % 5 == 0 ? "\n" : " ") +
                       std::to_string(static_cast<std::int32_t>(rng()) >> (rng() % 32));
        if (count % 2 == 0)
            content += '\n';
        expect_as_reference(content, {{4096}, {std::size_t{1} << 20}});
    }
}

TEST(WriteListing, EverySpaceAndLineEndingIsExact)
{
    const values v = {5, -2147483648, 2147483647, 0};
    std::ostringstream out;
    write_listing(out, "Array:", v.data(), 4);
    write_listing(out, "Sorted array:", v.data(), 0);
    EXPECT_EQ(out.str(), "Array:\n5 -2147483648 2147483647 0 \nSorted array:\n\n");
}

// Each value followed by one space, in to_chars's form.
std::string listed(const values& v)
{
    std::string text;
    char digits[16];
    for (const std::int32_t x : v) {
        text.append(digits, std::to_chars(digits, digits + sizeof digits, x).ptr);
        text += ' ';
    }
    return text;
}

std::string listing_of(format_run format, const values& v)
{
    std::ostringstream out;
    write_listing_with(format, out, "Array:", v.data(),
                       static_cast<std::int32_t>(v.size()));
    return out.str();
}

TEST(WriteListing, WritesWhatToCharsWritesForEveryLength)
{
    values v = {std::numeric_limits<std::int32_t>::min(),
                std::numeric_limits<std::int32_t>::min() + 1,
                std::numeric_limits<std::int32_t>::max(), 0};
    for (std::int32_t power = 1; power <= 1000000000; power *= 10) {
        for (const std::int32_t x : {power - 1, power, power + 1, 2 * power - 1})
            v.insert(v.end(), {x, -x});
        if (power == 1000000000)
            break;
    }
    for (const auto& formatter : formatters) {
        EXPECT_EQ(listing_of(formatter.run, v), "Array:\n" + listed(v) + "\n")
            << formatter.name;
    }
}

TEST(WriteListing, RandomValuesAcrossChunksAsToChars)
{
    // Random lengths as well as random values, and counts either side of
    // the number of values formatted at a time.
    std::mt19937 rng(7);
    // Counts either side of the values formatted at a time by every
    // formatter too.
    const auto chunk = static_cast<std::size_t>(listing_chunk);
    for (const std::size_t count :
         {std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{9}, std::size_t{15},
          std::size_t{16}, std::size_t{17}, std::size_t{33}, chunk - 1, chunk, chunk + 1,
          3 * chunk + 5}) {
        values v(count);
        for (auto& x : v)
            x = static_cast<std::int32_t>(rng()) >> (rng() % 32);
        for (const auto& formatter : formatters) {
            EXPECT_EQ(listing_of(formatter.run, v), "Array:\n" + listed(v) + "\n")
                << formatter.name << ", " << count;
        }
    }
}

// Runs of one-digit values take a short way through the vector formatters:
// whole runs, and runs with one value at any place that must not take it.
TEST(WriteListing, OneDigitRunsAsToChars)
{
    std::mt19937 rng(11);
    for (const std::int32_t stray :
         {0, 9, 10, -1, -9, 99, std::numeric_limits<std::int32_t>::min()}) {
        for (std::size_t at = 0; at < 48; ++at) {
            values v(48);
            for (auto& x : v)
                x = static_cast<std::int32_t>(rng() % 10);
            v[at] = stray;
            for (const auto& formatter : formatters)
                ASSERT_EQ(listing_of(formatter.run, v), "Array:\n" + listed(v) + "\n")
                    << formatter.name << ", " << stray << " at " << at;
        }
    }
}

// Takes the first `room` characters and refuses the rest, as a full disk does.
class full_buf : public std::streambuf {
public:
    explicit full_buf(std::streamsize room) : room_(room) {}

protected:
    int_type overflow(int_type c) override
    {
        return xsputn("", 1) == 1 ? traits_type::not_eof(c) : traits_type::eof();
    }
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        const std::streamsize taken = std::min(n, room_);
        room_ -= taken;
        return taken;
    }

private:
    std::streamsize room_;
};

TEST(WriteListing, AShortWriteLeavesTheStreamBad)
{
    // Three chunks of values, each "-123456789 ".
    const values v(2 * listing_chunk + 100, -123456789);
    const auto listing = static_cast<std::streamsize>(7 + 11 * v.size());
    // In the heading, in the first and in a later chunk of values, and only
    // the final line ending.
    for (const std::streamsize room :
         {std::streamsize{0}, std::streamsize{3}, std::streamsize{7},
          std::streamsize{1000}, std::streamsize{11} * listing_chunk + 50, listing}) {
        full_buf buf(room);
        std::ostream out(&buf);
        write_listing(out, "Array:", v.data(), static_cast<std::int32_t>(v.size()));
        EXPECT_TRUE(out.bad()) << room;
    }
    full_buf roomy(listing + 1);
    std::ostream out(&roomy);
    write_listing(out, "Array:", v.data(), static_cast<std::int32_t>(v.size()));
    EXPECT_TRUE(out.good());
}

}  // namespace
