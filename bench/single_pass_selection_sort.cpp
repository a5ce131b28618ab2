#include "single_pass_selection_sort.h"

#include <algorithm>

#include "min_scan.h"

void single_pass_selection_sort(std::int32_t* first, std::int32_t count)
{
    if (count <= 0)
        return;
    std::int32_t* const last = first + count;
    for (std::int32_t* position = first; last - position > 1; ++position) {
        std::int32_t* const smallest = find_first_minimum(position, last);
        if (smallest != position)
            std::iter_swap(position, smallest);
    }
}
