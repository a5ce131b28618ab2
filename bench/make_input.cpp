// SPDX-License-Identifier: MIT
// selsort_make_input: writes the input of a named pattern, as the benchmark
// sorts it, for the whole-run scripts.
//   selsort_make_input NAME N [SEED]  N, then N values of pattern NAME one a
//                                     line (input.txt's form), from SEED,
//                                     the benchmark's unless given
//   selsort_make_input --list         the patterns the benchmark sorts, one a
//                                     line
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "input_patterns.h"

namespace {

// The whole of `text` as a number no larger than `most`, or false.
bool read_number(const char* text, unsigned long long most, unsigned long long& number)
{
    const std::string s(text);
    if (s.empty() || s.size() > 19 ||
        s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::stoull(s);
    return number <= most;
}

int usage()
{
    std::fputs("usage: selsort_make_input NAME N [SEED] | --list\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const input_pattern& p : input_patterns)
            if (p.benchmarked)
                std::printf("%s\n", p.name);
        return 0;
    }
    if (argc != 3 && argc != 4)
        return usage();
    const input_pattern* const p = input_pattern_named(argv[1]);
    if (p == nullptr) {
        std::fprintf(stderr, "selsort_make_input: no pattern %s (see --list)\n", argv[1]);
        return 2;
    }
    unsigned long long n = 0;
    unsigned long long seed = benchmark_seed;
    if (!read_number(argv[2], INT32_MAX, n) ||
        (argc == 4 && !read_number(argv[3], UINT32_MAX, seed)))
        return usage();
    const std::vector<value32> v =
        make_input(*p, static_cast<std::size_t>(n), static_cast<unsigned>(seed));
    std::printf("%llu\n", n);
    for (const value32 x : v)
        std::printf("%ld\n", static_cast<long>(x));
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
