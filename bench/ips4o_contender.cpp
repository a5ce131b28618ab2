// SPDX-License-Identifier: MIT
// Built as a program that calls ips4o would be (-O2, no -march), through its
// header as its documentation shows.
#include <ips4o.hpp>

#include "contender_sorts.h"

// The sequential sort: selsort runs on one thread.
void sort_with_ips4o(std::int32_t* first, std::int32_t count)
{
    ips4o::sort(first, first + count);
}
