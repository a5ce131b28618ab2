// SPDX-License-Identifier: MIT
// Builds the part that SELSORT_PER_TARGET names (a quoted header name) once
// for every target built, fastest first, each in its own namespace (see
// simd/target.h). A file includes this once at most, at file scope: it has
// no include guard, and the part's own guard counts on the toggle starting
// from where it stands at the top of a file.
#ifndef SELSORT_PER_TARGET
#error "SELSORT_PER_TARGET must name the part to build for every target"
#endif

#include "simd/targets.h"

#if SELSORT_HAVE_AVX512
#define SELSORT_TARGET avx512
#include SELSORT_PER_TARGET  // NOLINT(readability-duplicate-include)
#undef SELSORT_TARGET
#ifdef SELSORT_TARGET_TOGGLE
#undef SELSORT_TARGET_TOGGLE
#else
#define SELSORT_TARGET_TOGGLE
#endif
#endif

#if SELSORT_HAVE_AVX2
#define SELSORT_TARGET avx2
#include SELSORT_PER_TARGET
#undef SELSORT_TARGET
#ifdef SELSORT_TARGET_TOGGLE
#undef SELSORT_TARGET_TOGGLE
#else
#define SELSORT_TARGET_TOGGLE
#endif
#endif

#if SELSORT_HAVE_VECTORS
#define SELSORT_TARGET portable
#include SELSORT_PER_TARGET  // NOLINT(readability-duplicate-include)
#undef SELSORT_TARGET
#endif

#undef SELSORT_PER_TARGET
