#include "selection_sort.h"

#include <algorithm>

int passes_per_read(std::ptrdiff_t length)
{
    // Measured: a group of the most passes pays from about 1,500
    // elements on, and smaller groups never beat it there; below that the
    // suffix sits in the L1 cache and one read per pass is cheap.
    return length >= 1536 ? max_group_passes : 0;
}

void selection_sort(std::int32_t* first, std::int32_t count)
{
    selection_sort_by(first, count,
                      [](std::int32_t* a, std::int32_t* b) { std::iter_swap(a, b); });
}
