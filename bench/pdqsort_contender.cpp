// SPDX-License-Identifier: MIT
// Built as a program that calls pdqsort would be (-O2, no -march), through
// Boost's header as its documentation shows.
#include <boost/sort/pdqsort/pdqsort.hpp>

#include "contender_sorts.h"

// The branchless variant, which pdqsort's author gives for keys that compare
// cheaply, such as integers.
void sort_with_pdqsort(std::int32_t* first, std::int32_t count)
{
    boost::sort::pdqsort_branchless(first, first + count);
}
