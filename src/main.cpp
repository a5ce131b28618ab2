// SPDX-License-Identifier: MIT
// selsort's main: reads input.txt, lists it, sorts it, lists it again, waits.

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "element_types.h"
#include "io/read_elements.h"
#include "io/write_listing.h"
#include "selsort/selection_sort.h"

using selsort::internal::position32;
using selsort::internal::problem_message;
using selsort::internal::read_elements;
using selsort::internal::read_problem;
using selsort::internal::value32;
using selsort::internal::write_listing;

namespace {

const char* const input_name = "input.txt";

// `message` names its subject first, as in "input.txt: the count is missing".
void report(const std::string& message)
{
    std::cerr << "selsort: " << message << '\n';
}

std::string system_reason(const char* fallback)
{
    return errno != 0 ? std::strerror(errno) : fallback;
}

}  // namespace

int main()
{
    int status = 0;
    std::vector<value32> elements;
    read_problem problem;

    // A larger buffer than the library's own means fewer reads of the file,
    // and fewer values that the reading has to take across a refill.
    std::vector<char> input_buffer(std::size_t{1} << 16);
    std::ifstream input;
    input.rdbuf()->pubsetbuf(input_buffer.data(),
                             static_cast<std::streamsize>(input_buffer.size()));
    errno = 0;
    input.open(input_name);
    if (!input.is_open()) {
        report(std::string(input_name) + ": " + system_reason("cannot open"));
        status = 1;
    } else if (!read_elements(input, elements, problem)) {
        report(problem_message(input_name, problem));
        status = 1;
    } else {
        const auto count = static_cast<position32>(elements.size());
        errno = 0;
        write_listing(std::cout, "Array:", elements.data(), count);
        selsort::selection_sort(elements.data(), count);
        write_listing(std::cout, "Sorted array:", elements.data(), count);
        // A listing the user never gets must not be reported as success.
        if (!std::cout.flush()) {
            report(std::string("stdout: ") + system_reason("write error"));
            status = 1;
        }
    }

    // Wait on every path, so that a console window which closes with the
    // program stays open until the user has read the listing or the error.
    std::cin.get();
    return status;
}
