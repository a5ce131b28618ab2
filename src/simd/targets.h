// SPDX-License-Identifier: MIT
// Every instruction set's header: what a part built once per target
// includes, whichever target it is being built for, and what code that
// dispatches between instruction sets includes.
#ifndef SELSORT_SIMD_TARGETS_H
#define SELSORT_SIMD_TARGETS_H

#include "simd/avx2.h"
#include "simd/avx512.h"
#include "simd/portable.h"
#include "simd/target.h"

#endif
