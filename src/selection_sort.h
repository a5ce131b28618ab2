#ifndef SELSORT_SELECTION_SORT_H
#define SELSORT_SELECTION_SORT_H

#include <cstdint>

// Sorts the `count` integers starting at `first` into ascending order, in
// place. Each pass exchanges at most one pair, so an element that is already
// where it belongs is never written. A count of zero or less does nothing and
// `first` may then be null.
void selection_sort(std::int32_t* first, std::int32_t count);

#endif
