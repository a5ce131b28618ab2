// SPDX-License-Identifier: MIT
// The reference reader that the tests and fuzz_input compare read_elements with.

#ifndef SELSORT_REFERENCE_READ_H
#define SELSORT_REFERENCE_READ_H

// What read_elements must agree with: formatted extraction, with the
// whitespace skipped first so that a missing value can be told from an
// invalid one, and the place and text of an invalid one found in the whole
// content. Slow, and obviously right.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "io/read_elements.h"

using namespace selsort::internal;

// Sets `message` to the whole message for input.txt holding `content`, as
// problem_message gives it, when the read fails.
inline bool reference_read(const std::string& content,
                           std::vector<std::int32_t>& elements, std::string& message)
{
    std::istringstream in(content);
    auto extract = [&](std::int32_t& v, const std::string& subject) {
        in >> std::ws;
        if (in.eof()) {
            message = "input.txt: " + subject + " is missing";
            return false;
        }
        const auto at = static_cast<std::size_t>(in.tellg());
        if (!(in >> v)) {
            const std::string before = content.substr(0, at);
            const std::size_t last_newline = before.rfind('\n');
            const std::size_t column =
                last_newline == std::string::npos ? at + 1 : at - last_newline;
            const auto line = 1 + std::count(before.begin(), before.end(), '\n');
            const std::size_t token_end = content.find_first_of(" \t\n\v\f\r", at);
            message = "input.txt:" + std::to_string(line) + ":" + std::to_string(column) +
                      ": " + subject + " is not a valid signed 32-bit integer: " +
                      quoted_excerpt(content.substr(at, token_end - at));
            return false;
        }
        return true;
    };
    std::int32_t count = 0;
    if (!extract(count, "the count"))
        return false;
    if (count < 0) {
        message = "input.txt: the count is negative: " + std::to_string(count);
        return false;
    }
    // No reservation: this reader must not depend on the allocation that
    // is under test, and it fails on the first missing value anyway.
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t v = 0;
        if (!extract(v,
                     "element " + std::to_string(i + 1) + " of " + std::to_string(count)))
            return false;
        elements.push_back(v);
    }
    return true;
}

#endif
