// SPDX-License-Identifier: MIT
// Built as a program that calls Highway's vqsort would be (-O2, no -march),
// through its header and library as its documentation shows.
#include <hwy/contrib/sort/vqsort.h>

#include <cstddef>

#include "contender_sorts.h"

// Highway chooses the CPU's widest vectors at run time; its sorter keeps a
// buffer, made once, as a program sorting many arrays would keep it.
void sort_with_vqsort(std::int32_t* first, std::int32_t count)
{
    static const hwy::Sorter sorter;
    sorter(first, static_cast<std::size_t>(count), hwy::SortAscending());
}
