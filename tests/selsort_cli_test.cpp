// SPDX-License-Identifier: MIT
// End-to-end tests: the built program, run in a scratch directory.
//
// Each checks what a user sees: the bytes on standard output and standard
// error, the exit status, and the wait for a key at the end.

#include "sanitizers.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The run that waits for a key, the same on every system.
const char* const wait_input = "2 9 -9";
const char* const wait_listing = "Array:\n9 -9 \nSorted array:\n-9 9 \n";

struct listing_case {
    const char* name;
    std::string input;
    std::string listing;
};

void PrintTo(const listing_case& c, std::ostream* os)
{
    *os << c.name;
}

class Listing : public testing::TestWithParam<listing_case> {};

TEST_P(Listing, WritesBothListingsAndExitsZero)
{
    run_setup setup;
    setup.input = GetParam().input;
    setup.keyboard = "\n";
    const outcome result = run_selsort(setup);
    EXPECT_EQ(result.out, as_written(GetParam().listing));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Listing,
    testing::Values(
        listing_case{"ThreeOnOneLine", "3\n5 -2 9\n",
                     "Array:\n5 -2 9 \nSorted array:\n-2 5 9 \n"},
        listing_case{"ThreeOverSeveralLines", "3\n5\n\t-2\r\n 9",
                     "Array:\n5 -2 9 \nSorted array:\n-2 5 9 \n"},
        listing_case{"ZeroCount", "0\n", "Array:\n\nSorted array:\n\n"},
        listing_case{"OneElement", "1 42", "Array:\n42 \nSorted array:\n42 \n"},
        listing_case{"ValuesAfterTheCountIgnored", "2\n7 1 99 100 junk",
                     "Array:\n7 1 \nSorted array:\n1 7 \n"},
        listing_case{"Extremes", "3 2147483647 -2147483648 +0",
                     "Array:\n2147483647 -2147483648 0 \n"
                     "Sorted array:\n-2147483648 0 2147483647 \n"},
        listing_case{"PlusSignDropped", "2 +8 +3", "Array:\n8 3 \nSorted array:\n3 8 \n"},
        // A value ends at the first character that cannot continue
        // it, and the next one starts there.
        listing_case{"SignsStartValues", "3\n1-2+3\n",
                     "Array:\n1 -2 3 \nSorted array:\n-2 1 3 \n"},
        listing_case{"HexCountReadAsZero", "0x10\n1 2\n", "Array:\n\nSorted array:\n\n"},
        listing_case{"FractionAfterTheLastElementUnread", "2\n1 2.5\n",
                     "Array:\n1 2 \nSorted array:\n1 2 \n"}),
    [](const testing::TestParamInfo<listing_case>& info) {
        return std::string(info.param.name);
    });

// The indented block after the line of `text` that ends with `lead_in`,
// its lines without their indent; empty when there is none.
std::string block_after(const std::string& text, const std::string& lead_in)
{
    std::istringstream in(text);
    std::string line;
    auto ends_with_lead_in = [&] {
        return line.size() >= lead_in.size() &&
               line.compare(line.size() - lead_in.size(), lead_in.size(), lead_in) == 0;
    };
    while (std::getline(in, line) && !ends_with_lead_in()) {
    }
    while (std::getline(in, line) && line.empty()) {
    }
    std::string block;
    for (; in && line.rfind("    ", 0) == 0; std::getline(in, line))
        block += line.substr(4) + '\n';
    return block;
}

// The README's example is the shipped examples/input.txt, and selsort lists
// it exactly as the README shows, with `␠` standing for a space.
TEST(Readme, ExampleListsAsShown)
{
    const std::string readme = read_file(fs::path(SELSORT_SOURCE_DIR) / "README.md");
    const std::string example =
        read_file(fs::path(SELSORT_SOURCE_DIR) / "examples" / "input.txt");
    ASSERT_FALSE(example.empty());
    EXPECT_EQ(block_after(readme, "For the shipped `examples/input.txt`:"), example);
    std::string listing =
        block_after(readme, "the output is (with `␠` standing for a space):");
    ASSERT_FALSE(listing.empty()) << "README.md shows no listing";
    const std::string shown_space = "␠";
    for (std::size_t at; (at = listing.find(shown_space)) != std::string::npos;)
        listing.replace(at, shown_space.size(), " ");

    run_setup setup;
    setup.input = example;
    const outcome result = run_selsort(setup);
    EXPECT_EQ(result.out, as_written(listing));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

// Arguments are ignored: whatever they are, even the name of another file,
// the listing, the messages and the status are those of a run without them.
class Arguments : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(Arguments, AreIgnored)
{
    for (const char* input : {"3\n5 -2 9\n", "3\n1 two 3\n"}) {
        run_setup plain;
        plain.input = input;
        run_setup given = plain;
        given.arguments = GetParam();
        const outcome expected = run_selsort(plain);
        const outcome result = run_selsort(given);
        EXPECT_EQ(result.out, expected.out) << input;
        EXPECT_EQ(result.err, expected.err) << input;
        EXPECT_EQ(result.status, expected.status) << input;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, Arguments,
                         testing::Values(std::vector<std::string>{"--help"},
                                         std::vector<std::string>{"missing.txt"},
                                         std::vector<std::string>{"-", "--version", "",
                                                                  "two words"}));

// Every input error gets one line on standard error, no listing, status 1.
struct error_case {
    const char* name;
    std::optional<std::string> input;
    std::string message;
    bool input_is_directory = false;
};

void PrintTo(const error_case& c, std::ostream* os)
{
    *os << c.name;
}

class InputError : public testing::TestWithParam<error_case> {
protected:
    static run_setup setup()
    {
        run_setup s;
        s.input = GetParam().input;
        s.input_is_directory = GetParam().input_is_directory;
        return s;
    }
    static std::string message() { return "selsort: " + GetParam().message + newline; }
};

TEST_P(InputError, ReportsOneLineAndExitsOne)
{
    const outcome result = run_selsort(setup());
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, message());
    EXPECT_EQ(result.status, 1);
}

// What selsort has written while it waits, that it still waits a moment
// later, and how it ends once a key arrives: the standard input is a pipe
// that stays open until then.
void expect_waits_for_a_key(const run_setup& setup, const std::string& out,
                            const std::string& err, int status)
{
    waiting_selsort run(setup);
    // Long enough for a run under valgrind.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    EXPECT_EQ(run.output_after(out.size(), deadline), out);
    EXPECT_EQ(run.error_after(err.size(), deadline), err);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(run.has_exited()) << "exited before any key";
    const outcome result = run.type_key('x');
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(result.status, status);
}

TEST_P(InputError, WaitsForAKeyAfterTheMessage)
{
    expect_waits_for_a_key(setup(), "", message(), 1);
}

// A value far into the file: past the first 64 KiB that the program reads
// at a time, on its 20,001st line.
std::string bad_value_far_in()
{
    std::string text = "20001\r\n";
    for (int i = 0; i < 20000; ++i)
        text += "1234567\r\n";
    return text + "  12345678901\r\n";
}

// One case for each row of the README's error table, and the places and
// texts that are easy to get wrong: line ends of two characters, a NUL, a
// value across a refill, a token too long to show.
std::vector<error_case> input_error_cases()
{
    return {
        error_case{"Missing", std::nullopt, "input.txt: No such file or directory"},
        error_case{"Directory", std::nullopt,
                   std::string("input.txt: ") + directory_reason, true},
        error_case{"Empty", "", "input.txt: the count is missing"},
        error_case{
            "CountLetters", "abc",
            "input.txt:1:1: the count is not a valid signed 32-bit integer: \"abc\""},
        error_case{"CountOutOfRange", "\n 2147483648\n1\n",
                   "input.txt:2:2: the count is not a valid signed 32-bit integer: "
                   "\"2147483648\""},
        error_case{"CountLettersAfterDigits", "12abc",
                   "input.txt:1:3: element 1 of 12 is not a valid signed 32-bit integer: "
                   "\"abc\""},
        error_case{"CountNegative", "-1\n5\n", "input.txt: the count is negative: -1"},
        error_case{"ShortFile", "4\n1 2 3\n", "input.txt: element 4 of 4 is missing"},
        error_case{"BadElement", "3\n1 two 3\n",
                   "input.txt:2:3: element 2 of 3 is not a valid signed 32-bit integer: "
                   "\"two\""},
        error_case{"LettersAfterDigits", "3\n1 12abc 3\n",
                   "input.txt:2:5: element 3 of 3 is not a valid signed 32-bit integer: "
                   "\"abc\""},
        error_case{"ElementOutOfRange", "2\r\n1\r\n\t2147483648\r\n",
                   "input.txt:3:2: element 2 of 2 is not a valid signed 32-bit integer: "
                   "\"2147483648\""},
        error_case{"NulByte", std::string("2\n1 \0\"\\\n", 8),
                   "input.txt:2:3: element 2 of 2 is not a valid signed 32-bit integer: "
                   "\"\\x00\\\"\\\\\""},
        error_case{
            "FarIntoTheFile", bad_value_far_in(),
            "input.txt:20002:3: element 20001 of 20001 is not a valid signed 32-bit "
            "integer: \"12345678901\""},
        error_case{"LongToken", "2 5 -" + std::string(10000, '9'),
                   "input.txt:1:5: element 2 of 2 is not a valid signed 32-bit integer: "
                   "\"-9999999999999999999999999999999\"..."}};
}

INSTANTIATE_TEST_SUITE_P(Mends, InputError, testing::ValuesIn(input_error_cases()),
                         [](const testing::TestParamInfo<error_case>& info) {
                             return std::string(info.param.name);
                         });

bool under_sanitizer()
{
#if defined(SELSORT_TESTS_SANITIZED)
    return true;
#else
    return false;
#endif
}

// A count whose elements cannot fit under the memory limit, or why it cannot
// be tried here.
std::optional<std::string> why_no_allocation_failure(run_setup& setup)
{
    const std::uint64_t limit = std::uint64_t{256} << 20;
    if (!memory_limit_applies(limit))
        return "memory limits are accepted but not kept here (as under qemu-user and "
               "wine)";
    if (under_sanitizer() || !wrapper_words().empty())
        return "sanitizers and wrappers reserve more address space than the limit";
    setup.input = "1000000000\n1 2 3\n";
    setup.memory_limit = limit;
    return std::nullopt;
}

const char* const allocation_message =
    "selsort: input.txt: not enough memory for 1000000000 elements\n";

// Each message of the README's error table about input.txt is one that a
// case here has selsort write, whole, its place and text included.
TEST(Readme, ErrorTableShowsTheProgramsMessages)
{
    std::vector<std::string> tested = {allocation_message};
    for (const error_case& c : input_error_cases())
        tested.push_back("selsort: " + c.message + "\n");
    const std::string readme = read_file(fs::path(SELSORT_SOURCE_DIR) / "README.md");
    const std::string row_start = "| `selsort: input.txt";
    int rows = 0;
    for (std::size_t at = readme.find(row_start); at != std::string::npos;
         at = readme.find(row_start, at + 1)) {
        const std::size_t from = at + 3;
        const std::string message = readme.substr(from, readme.find('`', from) - from);
        EXPECT_NE(std::find(tested.begin(), tested.end(), message + "\n"), tested.end())
            << "no case here makes the README's " << message;
        ++rows;
    }
    EXPECT_NE(rows, 0) << "README.md has no error table";
}

TEST(Errors, AllocationFailureIsReported)
{
    run_setup setup;
    if (const auto why = why_no_allocation_failure(setup))
        GTEST_SKIP() << *why;
    const outcome result = run_selsort(setup);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, as_written(allocation_message));
    EXPECT_EQ(result.status, 1);
}

TEST(Errors, FailedWriteIsReported)
{
    run_setup setup;
    setup.input = "3\n5 -2 9\n";
    setup.stdout_refuses_writes = true;
    const outcome result = run_selsort(setup);
    EXPECT_EQ(result.err,
              "selsort: stdout: " + std::string(refused_write_reason) + newline);
    EXPECT_EQ(result.status, 1);
}

TEST(Wait, HoldsUntilOneCharacterArrivesWithOutputFlushed)
{
    run_setup setup;
    setup.input = wait_input;
    expect_waits_for_a_key(setup, as_written(wait_listing), "", 0);
}

TEST(Wait, HoldsAfterAnAllocationFailure)
{
    run_setup setup;
    if (const auto why = why_no_allocation_failure(setup))
        GTEST_SKIP() << *why;
    expect_waits_for_a_key(setup, "", as_written(allocation_message), 1);
}

TEST(Wait, HoldsAfterAFailedWrite)
{
    run_setup setup;
    setup.input = "3\n5 -2 9\n";
    setup.stdout_refuses_writes = true;
    expect_waits_for_a_key(
        setup, "", "selsort: stdout: " + std::string(refused_write_reason) + newline, 1);
}

}  // namespace
