// SPDX-License-Identifier: MIT
// The libFuzzer target fuzz_input: arbitrary bytes as the content of input.txt.
//
// Feeds arbitrary bytes, as the content of input.txt, through the reading,
// listing and sorting code that selsort runs, and checks every outcome:
// either a complaint that formatted extraction agrees with, its place and
// text included, or two listings of exactly count elements, the second
// non-decreasing and a permutation of the first. Every run parser the CPU
// can run reads the bytes, from one get area and from get areas of a few
// bytes (their sizes taken from the input), and every formatter writes the
// listings, byte for byte the same.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "io/read_elements.h"
#include "io/write_listing.h"
#include "next_minima.h"
#include "reference_read.h"
#include "trickle_buf.h"

using namespace selsort::internal;

namespace {

constexpr std::int32_t max_fuzzed_count = 1 << 24;  // a 64 MiB block

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Parses "heading\n" then "v v ... v \n" from `text` at `at`, each value
// followed by exactly one space.
std::vector<std::int32_t> parse_listing(const std::string& text, std::size_t& at,
                                        const std::string& heading)
{
    check(text.compare(at, heading.size() + 1, heading + "\n") == 0);
    at += heading.size() + 1;
    std::vector<std::int32_t> listed;
    while (text.at(at) != '\n') {
        std::int32_t value = 0;
        const auto [end, error] =
            std::from_chars(text.data() + at, text.data() + text.size(), value);
        check(error == std::errc() && *end == ' ');
        listed.push_back(value);
        at = static_cast<std::size_t>(end - text.data()) + 1;
    }
    ++at;
    return listed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string content(reinterpret_cast<const char*>(data), size);

    // A count in the millions reserves its whole block up front, and under
    // ASan a failed reservation aborts rather than throwing, so such inputs
    // are left to the allocation test, which runs without sanitizers.
    std::int32_t count = 0;
    if (std::istringstream(content) >> count && count > max_fuzzed_count)
        return 0;

    std::vector<std::int32_t> expected;
    std::string expected_problem;
    const bool expected_ok = reference_read(content, expected, expected_problem);

    std::istringstream in(content);
    std::vector<std::int32_t> elements;
    read_problem problem;
    const bool ok = read_elements(in, elements, problem);
    check(ok == expected_ok &&
          (ok || problem_message("input.txt", problem) == expected_problem));
    if (ok)
        check(elements == expected);

    // Get areas of 1 to 16 characters, from the input's last bytes.
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < 3 && i < size; ++i)
        sizes.push_back(1 + data[size - 1 - i] % 16);
    for (const auto& parser : parse_runs()) {
        if (!parser.supported())
            continue;
        for (int trickled = 0; trickled < 2; ++trickled) {
            std::istringstream whole(content);
            trickle_buf buf(content, sizes);
            std::istream few(&buf);
            std::vector<std::int32_t> got;
            read_problem why;
            check(read_elements_with(parser.run, trickled != 0 ? few : whole, got, why) ==
                      expected_ok &&
                  (expected_ok || problem_message("input.txt", why) == expected_problem));
            check(!expected_ok || got == expected);
        }
    }
    if (!ok)
        return 0;

    count = static_cast<std::int32_t>(elements.size());
    std::ostringstream out;
    write_listing(out, "Array:", elements.data(), count);
    for (const auto& formatter : format_runs()) {
        if (!formatter.supported())
            continue;
        std::ostringstream again;
        write_listing_with(formatter.run, again, "Array:", elements.data(), count);
        check(again.str() == out.str());
    }
    selsort::selection_sort(elements.data(), count);
    write_listing(out, "Sorted array:", elements.data(), count);

    const std::string text = out.str();
    std::size_t at = 0;
    std::vector<std::int32_t> first = parse_listing(text, at, "Array:");
    const std::vector<std::int32_t> second = parse_listing(text, at, "Sorted array:");
    check(at == text.size());
    check(first == expected);
    check(std::is_sorted(second.begin(), second.end()));
    std::sort(first.begin(), first.end());
    check(first == second);
    return 0;
}
