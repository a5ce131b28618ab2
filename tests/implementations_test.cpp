// SPDX-License-Identifier: MIT
// Which entries of the implementation tables this CPU runs. The other tests
// try every entry the CPU supports and pass over the rest in silence; this is
// the one place that says which those were, and what they need.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "format_int32.h"
#include "min_scan.h"
#include "parse_int32.h"
#include "pass_group/kernels.h"
#include "pass_group/tiny.h"
#include "simd/dispatch.h"
#include "simd/targets.h"

namespace {

using cpu_check = bool (*)();

struct entry_seen {
    const char* name;
    cpu_check supported;
};

struct table_seen {
    const char* name;
    std::vector<entry_seen> entries;
};

template <class Entry>
table_seen entries_of(const char* name, implementation_table<Entry> table)
{
    table_seen seen{name, {}};
    for (const Entry& entry : table)
        seen.entries.push_back({entry.name, entry.supported});
    return seen;
}

std::vector<table_seen> every_table()
{
    std::vector<table_seen> tables;
#if SELSORT_HAVE_PASS_GROUPS
    tables.push_back(entries_of("kernels", group_kernels()));
    tables.push_back(entries_of("tiny kernels", tiny_group_kernels()));
#endif
    tables.push_back(entries_of("scans", min_scans()));
    tables.push_back(entries_of("parsers", parse_runs()));
    tables.push_back(entries_of("formatters", format_runs()));
    return tables;
}

// What the CPU must have for an entry whose check is `supported`: empty for
// the baseline, which runs everywhere. A check not named here fails the test
// below, so that a new one cannot be skipped without saying what it needs.
const char* instruction_sets_for(cpu_check supported)
{
    if (supported == cpu_has_baseline)
        return "";
#if SELSORT_HAVE_AVX2
    if (supported == cpu_has_avx2)
        return "AVX2";
#endif
#if SELSORT_HAVE_AVX512
    if (supported == cpu_has_avx512)
        return "AVX-512 F, BW, VL";
    if (supported == cpu_has_avx512_vbmi2)
        return "AVX-512 F, BW, VL, VBMI, VBMI2 with POPCNT, BMI2";
#endif
    return nullptr;
}

// The dispatch never asks the last entry whether the CPU runs it, so every
// table must end with the baseline.
TEST(Implementations, EveryTableEndsWithTheBaseline)
{
    for (const table_seen& table : every_table()) {
        ASSERT_FALSE(table.entries.empty()) << table.name;
        EXPECT_EQ(table.entries.back().supported, cpu_has_baseline)
            << table.name << ": the last entry, " << table.entries.back().name
            << ", is not the baseline";
    }
}

// Skipped, naming each entry not run and what it needs, when the CPU lacks
// an instruction set that some entry is built for; passes when it runs them
// all, and records which.
TEST(Implementations, ThisCpuRunsEveryOne)
{
    std::string run;
    // Entries not run, gathered by what they need, in the order first met.
    std::vector<std::pair<std::string, std::string>> not_run;
    for (const table_seen& table : every_table()) {
        for (const entry_seen& entry : table.entries) {
            const std::string label = std::string(table.name) + " " + entry.name;
            const char* const needs = instruction_sets_for(entry.supported);
            if (needs == nullptr) {
                ADD_FAILURE() << label << ": a CPU check that this test cannot name";
                continue;
            }
            if (entry.supported()) {
                run += (run.empty() ? "" : ", ") + label;
                continue;
            }
            auto group =
                std::find_if(not_run.begin(), not_run.end(),
                             [needs](const auto& g) { return g.first == needs; });
            if (group == not_run.end())
                group = not_run.insert(not_run.end(), {needs, ""});
            group->second += (group->second.empty() ? "" : ", ") + label;
        }
    }
    RecordProperty("run", run);
    if (!not_run.empty()) {
        std::string message = "not run on this CPU:";
        for (const auto& [needs, labels] : not_run)
            message += " " + labels + " (" + needs + ");";
        message.pop_back();
        GTEST_SKIP() << message;
    }
    std::cout << "run on this CPU: " << run << '\n';
}

}  // namespace
