// SPDX-License-Identifier: MIT
// Time per value of reading input.txt's text and of writing a listing, from
// and to string streams, a discarding stream buffer and real files, as the
// program reads and lists (the fastest implementation for the CPU), and with
// every run parser and formatter of the tables (read_run/NAME, list_run/NAME).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "io/read_elements.h"
#include "io/write_listing.h"

using namespace selsort::internal;

namespace {

enum kind : int { random_values, small_values };

std::vector<std::int32_t> make_values(kind k, std::int32_t n)
{
    std::mt19937 rng(20261222);
    std::uniform_int_distribution<std::int32_t> any(
        std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max());
    std::uniform_int_distribution<std::int32_t> digit(0, 9);
    std::vector<std::int32_t> v(static_cast<std::size_t>(n));
    for (auto& x : v)
        x = k == random_values ? any(rng) : digit(rng);
    return v;
}

// input.txt as the comparison script writes it: the count, then one value a line.
std::string make_text(kind k, std::int32_t n)
{
    std::string text = std::to_string(n) + "\n";
    for (const std::int32_t x : make_values(k, n))
        text += std::to_string(x) + "\n";
    return text;
}

void count_values(benchmark::State& state, std::int32_t n)
{
    state.counters["per_value"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void check_read(benchmark::State& state, bool ok, const std::vector<std::int32_t>& got,
                std::int32_t n)
{
    if (!ok || got.size() != static_cast<std::size_t>(n))
        state.SkipWithError("read_elements failed");
}

void read_string_with(benchmark::State& state, parse_run parse)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    std::istringstream in(make_text(static_cast<kind>(state.range(1)), n));
    std::vector<std::int32_t> elements;
    read_problem problem;
    for (auto _ : state) {
        in.rdbuf()->pubseekpos(0);  // rewinds without copying the text again
        const bool ok = read_elements_with(parse, in, elements, problem);
        check_read(state, ok, elements, n);
        benchmark::DoNotOptimize(elements.data());
    }
    count_values(state, n);
}

void read_string(benchmark::State& state)
{
    read_string_with(state, fastest_parse_run());
}

// Writes the text to a temporary file, removed with the object.
class temp_file {
public:
    explicit temp_file(const std::string& text)
    {
        std::ofstream(path_, std::ios::binary) << text;
    }
    temp_file(const temp_file&) = delete;
    temp_file& operator=(const temp_file&) = delete;
    ~temp_file() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_ =
        (std::filesystem::temp_directory_path() /
         ("selsort_io_bench_" + std::to_string(std::random_device()()) + ".txt"))
            .string();
};

// Opens and reads the file each time, as the program does. Range 2 is the
// stream buffer's size, 0 for the library's default.
void read_file(benchmark::State& state)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    const temp_file file(make_text(static_cast<kind>(state.range(1)), n));
    std::vector<char> buffer(static_cast<std::size_t>(state.range(2)));
    std::vector<std::int32_t> elements;
    read_problem problem;
    for (auto _ : state) {
        std::ifstream in;
        if (!buffer.empty())
            in.rdbuf()->pubsetbuf(buffer.data(),
                                  static_cast<std::streamsize>(buffer.size()));
        in.open(file.path());
        const bool ok = read_elements(in, elements, problem);
        check_read(state, ok, elements, n);
        benchmark::DoNotOptimize(elements.data());
    }
    count_values(state, n);
}

// Takes every character and keeps none: the cost of formatting alone.
class discarding_buf : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// `rewind` starts each listing at the beginning of a stream that would
// otherwise grow without end.
void list_to(benchmark::State& state, std::ostream& out, bool rewind,
             format_run format = fastest_format_run())
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    const std::vector<std::int32_t> values =
        make_values(static_cast<kind>(state.range(1)), n);
    for (auto _ : state) {
        if (rewind)
            out.seekp(0);
        write_listing_with(format, out, "Array:", values.data(), n);
    }
    if (!out)
        state.SkipWithError("write_listing failed");
    count_values(state, n);
}

void list_string(benchmark::State& state)
{
    std::ostringstream out;
    list_to(state, out, true);
}

void list_discarded(benchmark::State& state)
{
    discarding_buf buf;
    std::ostream out(&buf);
    list_to(state, out, false);
}

void list_discarded_with(benchmark::State& state, format_run format)
{
    discarding_buf buf;
    std::ostream out(&buf);
    list_to(state, out, false, format);
}

void list_dev_null(benchmark::State& state)
{
    std::ofstream out("/dev/null");
    list_to(state, out, false);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"n", "small"});
    for (const int k : {random_values, small_values})
        for (const int n : {1000, 100000})
            b->Args({n, k});
}

// The library's default buffer, and the one selsort's main sets up.
void file_sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"n", "small", "buffer"});
    for (const int buffer : {0, 1 << 16})
        for (const int k : {random_values, small_values})
            for (const int n : {1000, 100000})
                b->Args({n, k, buffer});
}

BENCHMARK(read_string)->Apply(sizes);
BENCHMARK(read_file)->Apply(file_sizes);
BENCHMARK(list_string)->Apply(sizes);
BENCHMARK(list_discarded)->Apply(sizes);
BENCHMARK(list_dev_null)->Apply(sizes);

}  // namespace

int main(int argc, char** argv)
{
    for (const auto& parser : parse_runs())
        if (parser.supported())
            benchmark::RegisterBenchmark(("read_run/" + std::string(parser.name)).c_str(),
                                         read_string_with, parser.run)
                ->Apply(sizes);
    for (const auto& formatter : format_runs())
        if (formatter.supported())
            benchmark::RegisterBenchmark(
                ("list_run/" + std::string(formatter.name)).c_str(), list_discarded_with,
                formatter.run)
                ->Apply(sizes);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
