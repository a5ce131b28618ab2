// SPDX-License-Identifier: MIT
// Reading the figures that the documents of the source tree state.

#include "support/documents.h"

#include <cctype>
#include <fstream>
#include <sstream>

// Turns a document into a single run of words, so that a phrase wrapped over two lines is still
// found by a plain search. That text is then cut down to one entry, or searched for the numbers
// that directly follow a phrase.
std::string document_words(const std::string& relative_path)
{
    std::ifstream in(std::string(SELSORT_SOURCE_DIR) + "/" + relative_path);
    std::string words;
    for (std::string word; in >> word;)
        words += word + ' ';
    return words;
}

std::string newest_news_entry(const std::string& news_words)
{
    const std::string heading = "## ";
    const std::size_t first = news_words.find(heading);
    if (first == std::string::npos)
        return "";
    // The search starts past `first` so as not to find the same heading again. With no later
    // heading, npos - first reaches beyond the end and substr keeps all the rest.
    return news_words.substr(first, news_words.find(heading, first + 1) - first);
}

std::vector<stated_figure> figures_after(const std::string& words,
                                         const std::string& lead_in)
{
    auto is_digit = [&words](std::size_t at) {
        return at < words.size() && std::isdigit(static_cast<unsigned char>(words[at]));
    };
    std::vector<stated_figure> figures;
    for (std::size_t at = words.find(lead_in); at != std::string::npos;
         at = words.find(lead_in, at + 1)) {
        std::size_t p = at + lead_in.size();
        if (!is_digit(p))
            continue;
        std::uint64_t value = 0;
        // "12,288" gives 12, steps over the comma, then goes on to 12288; "1,2345" stops at 1.
        for (;;) {
            for (; is_digit(p); ++p)
                value = value * 10 + static_cast<std::uint64_t>(words[p] - '0');
            // A comma is a thousands separator only before three digits.
            if (p + 3 < words.size() && words[p] == ',' && is_digit(p + 1) &&
                is_digit(p + 2) && is_digit(p + 3) && !is_digit(p + 4))
                ++p;
            else
                break;
        }
        // Punctuation touching the number counts as the next word: "," for "12,288, and".
        std::istringstream rest(words.substr(p));
        std::string next_word;
        rest >> next_word;
        figures.push_back({value, next_word});
    }
    return figures;
}
