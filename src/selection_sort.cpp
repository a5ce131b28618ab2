#include "selection_sort.h"

#include <algorithm>

#include "min_scan.h"

void selection_sort(std::int32_t* first, std::int32_t count)
{
    if (count <= 0)
        return;
    std::int32_t* const last = first + count;
    // The final pass, over one element, could change nothing and is left out.
    for (std::int32_t* position = first; last - position > 1; ++position) {
        // The earliest of equal minima is taken: a later one would exchange
        // equal values when `position` already holds one.
        std::int32_t* const smallest = find_first_minimum(position, last);
        if (smallest != position)
            std::iter_swap(position, smallest);
    }
}
