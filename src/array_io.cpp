#include "array_io.h"

#include <cerrno>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>

namespace {

enum class extraction { ok, missing, invalid, read_error };

// Skipping the whitespace first tells a file that ends early apart from a
// token that is not a number, which the extraction alone reports alike.
extraction extract_int32(std::istream& in, std::int32_t& value)
{
    errno = 0;
    in >> std::ws;
    if (in.bad())
        return extraction::read_error;
    if (in.eof())
        return extraction::missing;
    in >> value;
    if (in.bad())
        return extraction::read_error;
    if (in.fail())
        return extraction::invalid;
    return extraction::ok;
}

// `subject` names what was being read, as in "element 3 of 5".
std::string describe_failure(extraction result, const std::string& subject)
{
    switch (result) {
    case extraction::missing:
        return subject + " is missing";
    case extraction::invalid:
        return subject + " is not a valid signed 32-bit integer";
    case extraction::read_error:
    case extraction::ok:
        break;
    }
    return errno != 0 ? std::strerror(errno) : "read error";
}

}  // namespace

bool read_elements(std::istream& in, std::vector<std::int32_t>& elements,
                   std::string& problem)
{
    std::int32_t count = 0;
    const extraction counted = extract_int32(in, count);
    if (counted != extraction::ok) {
        problem = describe_failure(counted, "the count");
        return false;
    }
    if (count < 0) {
        problem = "the count is negative: " + std::to_string(count);
        return false;
    }

    // Reserve rather than resize: a large count from a short file should
    // fail on the missing element, not after touching gigabytes of zeros.
    elements.clear();
    try {
        elements.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        problem = "not enough memory for " + std::to_string(count) +
                  " elements";
        return false;
    }

    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t value = 0;
        const extraction result = extract_int32(in, value);
        if (result != extraction::ok) {
            problem = describe_failure(result, "element " +
                                                   std::to_string(i + 1) +
                                                   " of " +
                                                   std::to_string(count));
            return false;
        }
        elements.push_back(value);
    }
    return true;
}

void write_listing(std::ostream& out, const char* heading,
                   const std::int32_t* first, std::int32_t count)
{
    out << heading << std::endl;
    for (std::int32_t i = 0; i < count; ++i)
        out << first[i] << ' ';
    out << std::endl;
}
