// SPDX-License-Identifier: MIT
// The library where its strength tells, measured through selsort::selsort as
// a user links it: records of 16 to 1,024 bytes with an int32 key, sorted by
// selsort::selection_sort_by_key, std::sort and std::stable_sort, with the
// time and the bytes of records each writes; and the cost of a callback that
// does nothing, against the sort without one.
//
// Usage:
//   library_bench records RUNS BYTES:N...   (BYTES 16, 64, 256 or 1024)
//   library_bench callback RUNS N
// The contenders alternate within each run; medians are printed as a
// Markdown table.
#include <selsort/selection_sort.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

double milliseconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 != 0 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A record as a table row would be: its key first, then the rest of the
// row. Every construction or assignment of one by the std:: sorts, each a
// record's bytes written, is counted when `moves` is set, in a run of its
// own that is not timed.
long long* moves = nullptr;

template <std::size_t bytes> struct record {
    std::int32_t key;
    unsigned char rest[bytes - sizeof(std::int32_t)];
};

template <std::size_t bytes> struct counted_record : record<bytes> {
    counted_record() = default;
    counted_record(const counted_record& other) : record<bytes>(other) { ++*moves; }
    counted_record& operator=(const counted_record& other)
    {
        record<bytes>::operator=(other);
        ++*moves;
        return *this;
    }
};

template <class Record> bool by_key(const Record& a, const Record& b)
{
    return a.key < b.key;
}

// The records of n random keys, each row's bytes following from its key,
// so that a sorted table can be checked.
template <class Record>
std::vector<Record> random_records(std::size_t n, std::mt19937& rng)
{
    std::vector<Record> v(n);
    for (Record& r : v) {
        r.key = static_cast<std::int32_t>(rng());
        std::memset(r.rest, r.key & 0xff, sizeof r.rest);
    }
    return v;
}

template <class Record> bool sorted_whole(const std::vector<Record>& v)
{
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0 && v[i].key < v[i - 1].key)
            return false;
        if (v[i].rest[sizeof v[i].rest - 1] !=
            static_cast<unsigned char>(v[i].key & 0xff))
            return false;
    }
    return true;
}

// selsort as a user with such a table would call it: the keys copied out
// beside the rows, then the rows moved with them, each at most once into
// its place.
template <class Record> void selsort_records(std::vector<Record>& rows)
{
    std::vector<std::int32_t> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        keys[i] = rows[i].key;
    selsort::selection_sort_by_key(keys.data(), rows.data(),
                                   static_cast<std::int32_t>(rows.size()));
}

struct record_figures {
    double selsort_ms, sort_ms, stable_ms;
    long long selsort_moves, sort_moves, stable_moves;
};

template <std::size_t bytes> record_figures measure_records(int runs, std::size_t n)
{
    std::mt19937 rng(static_cast<unsigned>(n + bytes));
    const std::vector<record<bytes>> input = random_records<record<bytes>>(n, rng);
    std::vector<record<bytes>> work;
    std::vector<double> times[3];
    const std::function<void(std::vector<record<bytes>>&)> contenders[3] = {
        selsort_records<record<bytes>>,
        [](std::vector<record<bytes>>& v) {
            std::sort(v.begin(), v.end(), by_key<record<bytes>>);
        },
        [](std::vector<record<bytes>>& v) {
            std::stable_sort(v.begin(), v.end(), by_key<record<bytes>>);
        }};
    for (int run = 0; run < runs; ++run) {
        for (int c = 0; c < 3; ++c) {
            // Each starts where the last run's first did: alternating by run.
            const int who = (c + run) % 3;
            work = input;
            const auto start = clock_type::now();
            contenders[who](work);
            times[who].push_back(milliseconds_since(start));
            if (!sorted_whole(work)) {
                std::fprintf(stderr, "library_bench: contender %d did not sort\n", who);
                std::exit(1);
            }
        }
    }

    record_figures f{median(times[0]), median(times[1]), median(times[2]), 0, 0, 0};
    // selsort writes two records an exchange, each where the other was.
    std::vector<std::int32_t> keys(n);
    for (std::size_t i = 0; i < n; ++i)
        keys[i] = input[i].key;
    selsort::selection_sort(keys.data(), static_cast<std::int32_t>(n),
                            [&f](std::int32_t, std::int32_t) { f.selsort_moves += 2; });
    using counted = counted_record<bytes>;
    std::vector<counted> counted_work(n);
    for (int which = 0; which < 2; ++which) {
        long long count = 0;
        for (std::size_t i = 0; i < n; ++i)
            static_cast<record<bytes>&>(counted_work[i]) = input[i];
        moves = &count;
        if (which == 0)
            std::sort(counted_work.begin(), counted_work.end(), by_key<counted>);
        else
            std::stable_sort(counted_work.begin(), counted_work.end(), by_key<counted>);
        moves = nullptr;
        (which == 0 ? f.sort_moves : f.stable_moves) = count;
    }
    return f;
}

std::string megabytes(long long moved, std::size_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(moved) * bytes / 1e6);
    return text;
}

int records(int runs, int argc, char** argv)
{
    std::printf(
        "| record (bytes) | n | selsort (ms) | std::sort (ms) | std::stable_sort (ms) "
        "| selsort / std::sort | selsort / std::stable_sort | written by selsort (MB) "
        "| by std::sort (MB) | by std::stable_sort (MB) |\n"
        "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (int a = 0; a < argc; ++a) {
        std::size_t bytes = 0, n = 0;
        if (std::sscanf(argv[a], "%zu:%zu", &bytes, &n) != 2) {
            std::fprintf(stderr, "library_bench: not BYTES:N: %s\n", argv[a]);
            return 1;
        }
        record_figures f;
        switch (bytes) {
        case 16:
            f = measure_records<16>(runs, n);
            break;
        case 64:
            f = measure_records<64>(runs, n);
            break;
        case 256:
            f = measure_records<256>(runs, n);
            break;
        case 1024:
            f = measure_records<1024>(runs, n);
            break;
        default:
            std::fprintf(stderr, "library_bench: records of 16, 64, 256 or 1024 bytes\n");
            return 1;
        }
        std::printf("| %zu | %zu | %.2f | %.2f | %.2f | %.2f | %.2f | %s | %s | %s |\n",
                    bytes, n, f.selsort_ms, f.sort_ms, f.stable_ms,
                    f.selsort_ms / f.sort_ms, f.selsort_ms / f.stable_ms,
                    megabytes(f.selsort_moves, bytes).c_str(),
                    megabytes(f.sort_moves, bytes).c_str(),
                    megabytes(f.stable_moves, bytes).c_str());
        std::fflush(stdout);
    }
    return 0;
}

// The sort of n random int32s with no callback and with one that does
// nothing, alternating.
int callback(int runs, std::size_t n)
{
    std::mt19937 rng(1);
    std::vector<std::int32_t> input(n);
    for (std::int32_t& x : input)
        x = static_cast<std::int32_t>(rng());
    std::vector<std::int32_t> work;
    std::vector<double> times[2];
    for (int run = 0; run < runs; ++run) {
        for (int c = 0; c < 2; ++c) {
            const int who = (c + run) % 2;
            work = input;
            const auto start = clock_type::now();
            if (who == 0)
                selsort::selection_sort(work.data(), static_cast<std::int32_t>(n));
            else
                selsort::selection_sort(work.data(), static_cast<std::int32_t>(n),
                                        [](std::int32_t, std::int32_t) {});
            times[who].push_back(milliseconds_since(start));
            if (!std::is_sorted(work.begin(), work.end())) {
                std::fprintf(stderr, "library_bench: not sorted\n");
                return 1;
            }
        }
    }
    const double plain = median(times[0]), called = median(times[1]);
    std::printf("| n | no callback (ms) | a callback that does nothing (ms) | ratio |\n"
                "|---:|---:|---:|---:|\n| %zu | %.1f | %.1f | %.3f |\n",
                n, plain, called, called / plain);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc >= 3 ? std::atoi(argv[2]) : 0;
    if (argc >= 4 && runs > 0 && std::strcmp(argv[1], "records") == 0)
        return records(runs, argc - 3, argv + 3);
    if (argc == 4 && runs > 0 && std::strcmp(argv[1], "callback") == 0)
        return callback(runs, std::strtoull(argv[3], nullptr, 10));
    std::fprintf(stderr, "usage: library_bench records RUNS BYTES:N...\n"
                         "       library_bench callback RUNS N\n");
    return 2;
}
