// SPDX-License-Identifier: MIT
// One step of simd/for_each_target.h: builds the part SELSORT_PER_TARGET for
// target number SELSORT_TARGET_INDEX of the list, if there is one, flipping
// the toggle (see simd/target_common.h) between one target and the next. No
// include guard: it is included once for each index.
#if SELSORT_TARGET_INDEX < SELSORT_TARGET_COUNT

#if SELSORT_TARGET_INDEX > 0
#ifdef SELSORT_TARGET_TOGGLE
#undef SELSORT_TARGET_TOGGLE
#else
#define SELSORT_TARGET_TOGGLE
#endif
#endif

#define SELSORT_TARGET SELSORT_TARGET_NAME(SELSORT_TARGET_INDEX)
#include SELSORT_PER_TARGET  // NOLINT(readability-duplicate-include)
#undef SELSORT_TARGET

#endif
