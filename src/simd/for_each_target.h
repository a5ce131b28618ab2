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

// One include for each target the list may hold: the preprocessor cannot
// loop.
#if SELSORT_TARGET_COUNT > 6
#error "simd/for_each_target.h needs an include for each target"
#endif

#define SELSORT_TARGET_INDEX 0
#include "simd/for_one_target.h"
#undef SELSORT_TARGET_INDEX
#define SELSORT_TARGET_INDEX 1
#include "simd/for_one_target.h"  // NOLINT(readability-duplicate-include)
#undef SELSORT_TARGET_INDEX
#define SELSORT_TARGET_INDEX 2
#include "simd/for_one_target.h"  // NOLINT(readability-duplicate-include)
#undef SELSORT_TARGET_INDEX
#define SELSORT_TARGET_INDEX 3
#include "simd/for_one_target.h"  // NOLINT(readability-duplicate-include)
#undef SELSORT_TARGET_INDEX
#define SELSORT_TARGET_INDEX 4
#include "simd/for_one_target.h"  // NOLINT(readability-duplicate-include)
#undef SELSORT_TARGET_INDEX
#define SELSORT_TARGET_INDEX 5
#include "simd/for_one_target.h"  // NOLINT(readability-duplicate-include)
#undef SELSORT_TARGET_INDEX

#undef SELSORT_PER_TARGET
