#include "array_io.h"
#include "reference_read.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using values = std::vector<std::int32_t>;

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
    std::istringstream in(c.content);
    values elements;
    std::string problem;
    const bool ok = read_elements(in, elements, problem);
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(ok, c.problem.empty());
    if (ok) {
        EXPECT_EQ(elements, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadElements,
    testing::Values(
        read_case{"MixedWhitespace", " \t\n3\r\n 5\t\t-2\n\n\v\f9", {5, -2, 9}, ""},
        read_case{"PlusSign", "2 +7 -0", {7, 0}, ""},
        read_case{"Extremes", "2 -2147483648 2147483647", {-2147483648, 2147483647}, ""},
        read_case{"TrailingValuesUnread", "2 7 1 99 100 not-a-number", {7, 1}, ""},
        read_case{"ZeroCount", "0", {}, ""},
        read_case{"Empty", "", {}, "the count is missing"},
        read_case{"OnlyWhitespace", " \n\t ", {}, "the count is missing"},
        read_case{"CountNotNumber",
                  "three 1 2 3",
                  {},
                  "the count is not a valid signed 32-bit integer"},
        read_case{"CountTooLarge",
                  "2147483648 1",
                  {},
                  "the count is not a valid signed 32-bit integer"},
        read_case{"CountNegative", "-4 1 2 3 4", {}, "the count is negative: -4"},
        read_case{"EndsEarly", "5\n1 2\n", {}, "element 3 of 5 is missing"},
        read_case{"LoneSign",
                  "2 1 -",
                  {},
                  "element 2 of 2 is not a valid signed 32-bit integer"},
        read_case{"ElementNotNumber",
                  "3 1 x 2",
                  {},
                  "element 2 of 3 is not a valid signed 32-bit integer"},
        read_case{"ElementTooSmall",
                  "2 1 -2147483649",
                  {},
                  "element 2 of 2 is not a valid signed 32-bit integer"},
        read_case{"FractionAfterElement",
                  "2 1.5 2",
                  {},
                  "element 2 of 2 is not a valid signed 32-bit integer"}),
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
        std::istringstream in(content);
        values got;
        std::string problem;
        ASSERT_EQ(read_elements(in, got, problem), expected_ok) << content;
        EXPECT_EQ(problem, expected_problem) << content;
        if (expected_ok) {
            EXPECT_EQ(got, expected) << content;
        }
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

}  // namespace
