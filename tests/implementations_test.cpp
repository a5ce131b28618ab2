// SPDX-License-Identifier: MIT
// The implementation tables against the list of targets: which entry the
// dispatch chooses for each set of CPU features that matters, and which
// entries this CPU runs. The other tests try every entry the CPU supports
// and pass over the rest in silence; this is the one place that says which
// those were, and what they need.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "io/format_int32.h"
#include "io/parse_int32.h"
#include "pass_group/kernel_table.h"
#include "pass_group/tiny_kernels.h"
#include "scan/min_scan.h"
#include "simd/cpu_features.h"
#include "simd/dispatch.h"
#include "simd/target_list.h"

using namespace selsort::internal;

namespace {

struct entry_seen {
    std::string name;
    cpu_features needs;
};

struct table_seen {
    const char* name;
    bool byte_code;  // reading or listing, which needs the rows' bytes_need too
    std::vector<entry_seen> entries;
    std::string (*chosen_for)(cpu_features have);
};

template <class Entry>
std::vector<entry_seen> entries_of(implementation_table<Entry> table)
{
    std::vector<entry_seen> seen;
    for (const Entry& entry : table)
        seen.push_back({entry.name, entry.needs});
    return seen;
}

template <implementation_table<implementation<group_kernel>> (*table)()>
std::string chosen_from(cpu_features have)
{
    return fastest_for(table(), have).name;
}

std::string scan_chosen(cpu_features have)
{
    return fastest_for(min_scans(), have).name;
}
std::string parser_chosen(cpu_features have)
{
    return fastest_for(parse_runs(), have).name;
}
std::string formatter_chosen(cpu_features have)
{
    return fastest_for(format_runs(), have).name;
}

std::vector<table_seen> every_table()
{
    std::vector<table_seen> tables;
#if SELSORT_HAVE_PASS_GROUPS
    tables.push_back(
        {"kernels", false, entries_of(group_kernels()), chosen_from<group_kernels>});
    tables.push_back({"tiny kernels", false, entries_of(tiny_group_kernels()),
                      chosen_from<tiny_group_kernels>});
#endif
    tables.push_back({"scans", false, entries_of(min_scans()), scan_chosen});
    tables.push_back({"parsers", true, entries_of(parse_runs()), parser_chosen});
    tables.push_back({"formatters", true, entries_of(format_runs()), formatter_chosen});
    return tables;
}

struct target_row {
    const char* name;
    cpu_features needs;
    cpu_features bytes_need;
    const char* description;
};

#define SELSORT_ROW_OF(target, needs, bytes_need, description, arg)                      \
    {#target, needs, bytes_need, description},
const target_row targets[] = {SELSORT_FOR_EACH_TARGET(SELSORT_ROW_OF, )};
#undef SELSORT_ROW_OF

// The features of `needs` by name, or "" for none.
std::string feature_names(cpu_features needs)
{
    std::string names;
#define SELSORT_NAME_IF_NEEDED(name, builtin, flag)                                      \
    if ((needs & cpu_feature::name) != 0)                                                \
        names += (names.empty() ? "" : " ") + std::string(#name);
    SELSORT_FOR_EACH_CPU_FEATURE(SELSORT_NAME_IF_NEEDED)
#undef SELSORT_NAME_IF_NEEDED
    return names;
}

// Every entry is a target of the list, in the list's order, and needs what
// its row says: a table written by hand, or a row's features mistyped,
// would choose an entry the CPU cannot run.
TEST(Implementations, EveryTableFollowsTheListOfTargets)
{
    for (const table_seen& table : every_table()) {
        const target_row* row = std::begin(targets);
        for (const entry_seen& entry : table.entries) {
            row = std::find_if(row, std::end(targets),
                               [&](const target_row& r) { return entry.name == r.name; });
            ASSERT_NE(row, std::end(targets))
                << table.name << " " << entry.name << ": not a target, or out of order";
            const cpu_features needs =
                row->needs | (table.byte_code ? row->bytes_need : 0);
            EXPECT_EQ(entry.needs, needs) << table.name << " " << entry.name;
            ++row;
        }
    }
}

// The dispatch never asks the last entry whether the CPU runs it, so every
// table must end with the baseline, which needs nothing.
TEST(Implementations, EveryTableEndsWithTheBaseline)
{
    for (const table_seen& table : every_table()) {
        ASSERT_FALSE(table.entries.empty()) << table.name;
        EXPECT_EQ(table.entries.back().needs, cpu_features{0})
            << table.name << ": the last entry, " << table.entries.back().name
            << ", needs " << feature_names(table.entries.back().needs);
    }
}

// Which target a build has for a CPU that could run the one named: the
// next one down where that one is not built. Only the kernels have an SSE4.1
// target: below AVX2, the scan and the reading and listing are vec128's.
#if SELSORT_HAVE_SSE41
constexpr const char* built_sse41 = "sse41";
#else
constexpr const char* built_sse41 = "vec128";
#endif
#if SELSORT_HAVE_AVX2
constexpr const char* built_avx2 = "avx2";
constexpr const char* kernel_avx2 = "avx2";
#else
constexpr const char* built_avx2 = "vec128";
constexpr const char* kernel_avx2 = built_sse41;
#endif
#if SELSORT_HAVE_AVX512
constexpr const char* built_avx512 = "avx512";
constexpr const char* kernel_avx512 = "avx512";
#else
constexpr const char* built_avx512 = built_avx2;
constexpr const char* kernel_avx512 = kernel_avx2;
#endif

// The entry each table gives the CPUs that matter, with the features handed
// to the choice rather than read from this CPU, which has them all: a
// dispatch that took AVX-512 for any CPU with AVX2, or the AVX-512 parser
// on a CPU without VBMI2, would pass every other test here.
TEST(Implementations, ChoiceForEachKindOfCpu)
{
    namespace f = cpu_feature;
    constexpr cpu_features sse41_cpu = f::sse41 | f::popcnt;
    constexpr cpu_features avx2_cpu = sse41_cpu | f::avx2 | f::bmi2;
    constexpr cpu_features avx512_cpu = avx2_cpu | f::avx512f | f::avx512bw | f::avx512vl;
    constexpr cpu_features every_feature = avx512_cpu | f::avx512vbmi | f::avx512vbmi2;
    struct expected {
        const char* cpu;
        cpu_features have;
        const char* kernel;  // and the tiny kernel
        const char* scan;
        const char* bytes;  // the parser and the formatter
    };
    const expected cases[] = {
        {"with SSE2 alone", 0, "vec128", "vec128", "vec128"},
        {"with SSE4.1 but no POPCNT", f::sse41, "vec128", "vec128", "vec128"},
        {"with SSE4.1 and POPCNT but no AVX2", sse41_cpu, built_sse41, "vec128",
         "vec128"},
        {"with AVX2 alone", avx2_cpu, kernel_avx2, built_avx2, built_avx2},
        {"with AVX-512 F, BW and VL but no VBMI2", avx512_cpu, kernel_avx512, built_avx2,
         built_avx2},
        {"with VBMI2 but no VBMI", every_feature & ~cpu_features{f::avx512vbmi},
         kernel_avx512, built_avx2, built_avx2},
        {"with every feature", every_feature, kernel_avx512, built_avx2, built_avx512},
    };
    for (const expected& cpu : cases) {
        for (const table_seen& table : every_table()) {
            const std::string name = table.name;
            const char* const want = name == "scans"   ? cpu.scan
                                     : table.byte_code ? cpu.bytes
                                                       : cpu.kernel;
            EXPECT_EQ(table.chosen_for(cpu.have), want)
                << table.name << ", a CPU " << cpu.cpu;
        }
    }
}

// Skipped, naming each entry not run and what it needs, when the CPU lacks
// a feature that some entry is built for; passes when it runs them all, and
// records which.
TEST(Implementations, ThisCpuRunsEveryOne)
{
    const cpu_features have = detect_cpu_features();
    std::string run;
    // Entries not run, gathered by what they need, in the order first met.
    std::vector<std::pair<std::string, std::string>> not_run;
    for (const table_seen& table : every_table()) {
        for (const entry_seen& entry : table.entries) {
            const std::string label = std::string(table.name) + " " + entry.name;
            if (has_every(have, entry.needs)) {
                run += (run.empty() ? "" : ", ") + label;
                continue;
            }
            const std::string needs = feature_names(entry.needs & ~have);
            auto group =
                std::find_if(not_run.begin(), not_run.end(),
                             [&needs](const auto& g) { return g.first == needs; });
            if (group == not_run.end())
                group = not_run.insert(not_run.end(), {needs, ""});
            group->second += (group->second.empty() ? "" : ", ") + label;
        }
    }
    RecordProperty("run", run);
    if (!not_run.empty()) {
        std::string message = "not run on this CPU:";
        for (const auto& [needs, labels] : not_run)
            message += " " + labels + " (lacks " + needs + ");";
        message.pop_back();
        GTEST_SKIP() << message;
    }
    std::cout << "run on this CPU: " << run << '\n';
    for (const target_row& row : targets)
        std::cout << row.name << ": " << row.description << '\n';
}

}  // namespace
