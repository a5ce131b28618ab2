#include "selection_sort.h"

#include <algorithm>

int passes_per_read(std::ptrdiff_t length)
{
    // Below a few thousand elements the suffix sits in the L1 cache, one
    // read per pass is cheap, and a group's fixed cost does not pay.
    if (length >= 4096)
        return 32;
    if (length >= 2048)
        return 16;
    return 0;
}

void selection_sort(std::int32_t* first, std::int32_t count)
{
    selection_sort_by(first, count,
                      [](std::int32_t* a, std::int32_t* b) { std::iter_swap(a, b); });
}
