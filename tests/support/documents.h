// SPDX-License-Identifier: MIT
// The documents of the source tree as the tests read the figures in them.
#ifndef SELSORT_TESTS_SUPPORT_DOCUMENTS_H
#define SELSORT_TESTS_SUPPORT_DOCUMENTS_H

#include <cstdint>
#include <string>
#include <vector>

// The words of the source tree's file `relative_path`, one space after
// each: documents wrap their lines anywhere. Empty when it cannot be read.
std::string document_words(const std::string& relative_path);

// The part of NEWS.md's words (as document_words gives them) for its newest
// release: from its first "## " heading up to the next.
std::string newest_news_entry(const std::string& news_words);

// A number stated in a document, its thousands separated by commas as in
// "12,288", and the word right after it.
struct stated_figure {
    std::uint64_t value;
    std::string next_word;
};

// Every figure that follows `lead_in` in `words`, in order.
std::vector<stated_figure> figures_after(const std::string& words,
                                         const std::string& lead_in);

#endif
