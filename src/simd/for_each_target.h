// SPDX-License-Identifier: MIT
// Builds the part that SELSORT_PER_TARGET names (a quoted header name) once
// for every target of the list (simd/target_list.h), fastest first, each in its
// own namespace (see simd/target_common.h). A file includes this once at most, at
// file scope: it has no include guard, and the part's own guard counts on
// the toggle starting from where it stands at the top of a file.
#ifndef SELSORT_PER_TARGET
#error "SELSORT_PER_TARGET must name the part to build for every target"
#endif

#include "simd/target_list.h"

// One slot for each target the list may hold: the preprocessor cannot loop.
#if SELSORT_TARGET_COUNT > 6
#error "simd/for_each_target.h needs a slot for each target"
#endif

#define SELSORT_TARGET_SLOT 0
#include "simd/target_slot.h"
#undef SELSORT_TARGET_SLOT
#define SELSORT_TARGET_SLOT 1
#include "simd/target_slot.h"  // NOLINT(readability-duplicate-include)
#undef SELSORT_TARGET_SLOT
#define SELSORT_TARGET_SLOT 2
#include "simd/target_slot.h"  // NOLINT(readability-duplicate-include)
#undef SELSORT_TARGET_SLOT
#define SELSORT_TARGET_SLOT 3
#include "simd/target_slot.h"  // NOLINT(readability-duplicate-include)
#undef SELSORT_TARGET_SLOT
#define SELSORT_TARGET_SLOT 4
#include "simd/target_slot.h"  // NOLINT(readability-duplicate-include)
#undef SELSORT_TARGET_SLOT
#define SELSORT_TARGET_SLOT 5
#include "simd/target_slot.h"  // NOLINT(readability-duplicate-include)
#undef SELSORT_TARGET_SLOT

#undef SELSORT_PER_TARGET
