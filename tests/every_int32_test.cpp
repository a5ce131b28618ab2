// SPDX-License-Identifier: MIT
// Every one of the 2^32 values formatted by every formatter, compared byte
// for byte with std::to_chars, and the text parsed back by every run parser.
//
// A program of its own with the CTest label `exhaustive`: it takes every
// core for a few seconds in an optimised build. Where the code runs many
// times slower (sanitizers, no optimisation, an emulator) it checks a
// strided subset with the edges of every length, and says so.

#include "io/format_int32.h"
#include "io/parse_int32.h"
#include "runnable.h"
#include "sanitizers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace selsort::internal;

namespace {

#if defined(SELSORT_TESTS_SANITIZED) || !defined(__OPTIMIZE__) ||                        \
    defined(SELSORT_TESTS_EMULATED)
constexpr bool every_value = false;
#else
constexpr bool every_value = true;
#endif

// Values per piece of work: a piece's text stays in the caches.
constexpr std::uint64_t piece = std::uint64_t{1} << 14;
// The step through the values when not every one is checked: a prime, so
// that every last digit and length comes up.
constexpr std::uint64_t subset_step = 65521;

// The first fault found, by any thread.
class first_fault {
public:
    void note(const std::string& what)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (text_.empty())
            text_ = what;
        found_.store(true, std::memory_order_relaxed);
    }
    bool found() const { return found_.load(std::memory_order_relaxed); }
    std::string text()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }

private:
    std::mutex mutex_;
    std::string text_;
    std::atomic<bool> found_{false};
};

// Checks `values` with every formatter and parser; `text` and `written`
// are the thread's scratch.
void check_values(const std::vector<std::int32_t>& values,
                  const std::vector<implementation<format_run>>& formatters,
                  const std::vector<implementation<parse_run>>& parsers,
                  std::string& text, std::vector<char>& written,
                  std::vector<std::int32_t>& parsed, first_fault& fault)
{
    text.clear();
    char digits[16];
    for (const std::int32_t v : values) {
        text.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
        text += ' ';
    }
    for (const auto& formatter : formatters) {
        const char* const end =
            formatter.run(values.data(), values.size(), written.data());
        const auto length = static_cast<std::size_t>(end - written.data());
        if (length != text.size() ||
            std::memcmp(written.data(), text.data(), length) != 0) {
            std::size_t i = 0;
            while (i < std::min(length, text.size()) && written[i] == text[i])
                ++i;
            fault.note(std::string(formatter.name) + " differs from to_chars near \"" +
                       text.substr(i - std::min<std::size_t>(i, 12), 24) + "\"");
        }
    }
    for (const auto& parser : parsers) {
        const char* p = text.data();
        const char* const end = text.data() + text.size();
        std::size_t got = 0;
        while (got < values.size()) {
            const std::size_t taken =
                parser.run(p, end, parsed.data() + got, values.size() - got);
            if (taken == 0)
                break;
            got += taken;
        }
        if (got != values.size() ||
            !std::equal(values.begin(), values.end(), parsed.begin()))
            fault.note(std::string(parser.name) + " misreads the text of values from " +
                       std::to_string(values.front()));
    }
}

TEST(EveryInt32, FormattedAsToCharsAndParsedBack)
{
    const auto formatters = runnable(format_runs());
    const auto parsers = runnable(parse_runs());
    const std::uint64_t step = every_value ? 1 : subset_step;
    const std::uint64_t total = (std::uint64_t{1} << 32) / step;
    const std::uint64_t pieces = (total + piece - 1) / piece;
    std::atomic<std::uint64_t> next{0};
    first_fault fault;

    auto work = [&] {
        std::string text;
        std::vector<char> written(piece * format_widest + format_slack);
        std::vector<std::int32_t> parsed(piece + parse_out_slack);
        std::vector<std::int32_t> values;
        for (std::uint64_t k; (k = next.fetch_add(1)) < pieces && !fault.found();) {
            values.clear();
            for (std::uint64_t i = k * piece; i < std::min(total, (k + 1) * piece); ++i)
                values.push_back(static_cast<std::int32_t>(
                    static_cast<std::uint32_t>(i * step + (std::uint64_t{1} << 31))));
            check_values(values, formatters, parsers, text, written, parsed, fault);
        }
    };
    std::vector<std::thread> threads(std::max(1U, std::thread::hardware_concurrency()));
    for (auto& t : threads)
        t = std::thread(work);
    for (auto& t : threads)
        t.join();
    EXPECT_FALSE(fault.found()) << fault.text();

    if (!every_value) {
        // Each side of every power of ten, and the extremes.
        std::vector<std::int32_t> edges = {std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max()};
        for (std::int64_t power = 1; power <= 1000000000; power *= 10)
            for (const std::int64_t v : {power - 1, power, power + 1})
                edges.insert(edges.end(), {static_cast<std::int32_t>(v),
                                           static_cast<std::int32_t>(-v)});
        std::string text;
        std::vector<char> written(edges.size() * format_widest + format_slack);
        std::vector<std::int32_t> parsed(edges.size() + parse_out_slack);
        check_values(edges, formatters, parsers, text, written, parsed, fault);
        EXPECT_FALSE(fault.found()) << fault.text();
        GTEST_SKIP() << "checked every " << subset_step
                     << "th value and the edges of every length only: this build runs "
                        "under sanitizers, unoptimised or in an emulator, where all 2^32 "
                        "would take hours";
    }
}

}  // namespace
