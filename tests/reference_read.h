// SPDX-License-Identifier: MIT
// The reference reader that the tests and fuzz_input compare read_elements with.

#ifndef SELSORT_REFERENCE_READ_H
#define SELSORT_REFERENCE_READ_H

// What read_elements must agree with: formatted extraction, with the
// whitespace skipped first so that a missing value can be told from an
// invalid one. Slow, and obviously right.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

inline bool reference_read(const std::string& content,
                           std::vector<std::int32_t>& elements, std::string& problem)
{
    std::istringstream in(content);
    auto extract = [&in](std::int32_t& v, const std::string& subject, std::string& why) {
        in >> std::ws;
        if (in.eof()) {
            why = subject + " is missing";
            return false;
        }
        if (!(in >> v)) {
            why = subject + " is not a valid signed 32-bit integer";
            return false;
        }
        return true;
    };
    std::int32_t count = 0;
    if (!extract(count, "the count", problem))
        return false;
    if (count < 0) {
        problem = "the count is negative: " + std::to_string(count);
        return false;
    }
    // No reservation: this reader must not depend on the allocation that
    // is under test, and it fails on the first missing value anyway.
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t v = 0;
        if (!extract(v,
                     "element " + std::to_string(i + 1) + " of " + std::to_string(count),
                     problem))
            return false;
        elements.push_back(v);
    }
    return true;
}

#endif
