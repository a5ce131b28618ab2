// SPDX-License-Identifier: MIT
// The two things a 32-bit integer is in the sort, by name, so that a
// signature says which it takes: an element's value, and an element's place
// in the array. Both are int32: the values are the input's, and the count
// limit keeps every place, and the count itself, below 2^31. What may hold
// either, as a vector's lanes do, or neither, as a tally does, stays int32.
#ifndef SELSORT_ELEMENT_TYPES_H
#define SELSORT_ELEMENT_TYPES_H

#include <cstdint>

namespace selsort::internal {

// An element's value, ordered as a signed integer.
using value32 = std::int32_t;

// A place in the array, from 0, or a count of elements; an end is the
// count, one past the last place.
using position32 = std::int32_t;

}  // namespace selsort::internal

#endif
