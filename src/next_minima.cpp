// SPDX-License-Identifier: MIT
// How many next passes one read of a suffix serves.
#include "next_minima.h"

namespace selsort::internal {

int passes_per_read(std::ptrdiff_t length)
{
    // The tier of the longest from_length that the suffix reaches.
    for (std::size_t t = group_tier_count; t > 0; --t)
        if (length >= group_tiers[t - 1].from_length)
            return group_tiers[t - 1].passes;
    return 0;
}

}  // namespace selsort::internal
