// SPDX-License-Identifier: MIT
// The figures that the release's documents state, against the code's: the
// version, the sort's stack and its largest group, in NEWS.md's newest
// entry, the README and the manual page.

#include "next_minima.h"
#include "pass_group/group.h"
#include "support/documents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace selsort::internal;

namespace {

// A figure that a document states after `lead_in`, followed by `unit`, of
// `unit_size` each: every time it states one, it must come to `expected`,
// and it must state one.
struct figure_case {
    const char* name;
    const char* document;  // in the source tree; "NEWS.md" is its newest entry
    std::string lead_in;
    std::string unit;
    std::uint64_t unit_size;
    std::uint64_t expected;
};

void PrintTo(const figure_case& c, std::ostream* os)
{
    *os << c.name;
}

std::string words_of(const std::string& document)
{
    const std::string words = document_words(document);
    return document == "NEWS.md" ? newest_news_entry(words) : words;
}

class ReleaseFigures : public testing::TestWithParam<figure_case> {};

TEST_P(ReleaseFigures, AreTheCodes)
{
    const figure_case& c = GetParam();
    const std::string words = words_of(c.document);
    ASSERT_FALSE(words.empty()) << c.document << " cannot be read";
    const std::vector<stated_figure> figures = figures_after(words, c.lead_in);
    EXPECT_FALSE(figures.empty())
        << c.document << " states no \"" << c.lead_in << "N " << c.unit << "\"";
    for (const stated_figure& f : figures) {
        EXPECT_EQ(f.next_word.substr(0, c.unit.size()), c.unit)
            << c.document << ": \"" << c.lead_in << f.value << ' ' << f.next_word << "\"";
        EXPECT_EQ(f.value * c.unit_size, c.expected)
            << c.document << ": \"" << c.lead_in << f.value << ' ' << f.next_word << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ReleaseFigures,
    testing::Values(figure_case{"ReadmeStack", "README.md", "a stack of ", "KiB", 1024,
                                selsort::sort_stack_bytes},
                    figure_case{"NewsStack", "NEWS.md", "a stack of ", "KiB", 1024,
                                selsort::sort_stack_bytes},
                    figure_case{"ReadmeLargestGroup", "README.md", "of up to ", "passes",
                                1, max_group_passes},
                    figure_case{"NewsLargestGroup", "NEWS.md", "of up to ", "passes", 1,
                                max_group_passes}),
    [](const testing::TestParamInfo<figure_case>& info) {
        return std::string(info.param.name);
    });

// NEWS.md's newest entry is for the version being built, and the manual
// page's .TH line names that version and the entry's date.
TEST(ReleaseFigures, NewsAndManualPageNameTheVersion)
{
    const std::string entry = newest_news_entry(document_words("NEWS.md"));
    std::istringstream heading(entry);
    std::string hashes;
    std::string version;
    std::string date;
    heading >> hashes >> version >> date;
    EXPECT_EQ(version, SELSORT_PROJECT_VERSION)
        << "NEWS.md's newest entry: " << entry.substr(0, 40);
    ASSERT_EQ(date.size(), 12U) << "NEWS.md's newest heading has no (YYYY-MM-DD)";
    const std::string page = document_words("doc/selsort.1");
    const std::string th = ".TH SELSORT 1 " + date.substr(1, 10) + " \"selsort " +
                           SELSORT_PROJECT_VERSION + "\" ";
    EXPECT_NE(page.find(th), std::string::npos)
        << "doc/selsort.1 has no line " << th << "(the version and the date of NEWS.md's "
        << "newest entry)";
}

}  // namespace
