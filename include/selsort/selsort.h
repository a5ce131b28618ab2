/* SPDX-License-Identifier: MIT */
/* selsort's C interface: the exact selection sort, whose exchanges are the
   textbook loop's, for int32, uint32 and float keys, with each exchange
   reported to a function of the caller's if it wants. Valid C99 and C++.

   Contract of every function here:
   - Order: ascending. uint32 by value; float by IEEE 754's total order,
     -NaN < -inf < ... < -0.0 < +0.0 < ... < +inf < +NaN, NaNs ordered by
     payload among themselves (the larger the payload of a negative NaN, the
     smaller it is), so that every bit pattern has its place.
   - Exchanges: those of the textbook loop, which at pass i exchanges the
     element at i with the first smallest of i .. count - 1, and not at all
     when that is i itself: at most count - 1, none where the minimum already
     stands. Equal keys are equal bit patterns; the sort is not stable.
   - Writes: selsort_int32 writes only the elements it exchanges, so sorted
     input is never written. The uint32 and float functions map every key to
     an int32 of the same order and back, in place, so they write every
     element even when the keys are already in order.
   - Count: up to INT32_MAX elements; a count of 0 or less sorts nothing,
     and `first` may then be null.
   - Threads: different arrays may be sorted at the same time; nothing may
     read or write an array while it is being sorted, but the callback.
   - Allocation: none. Stack: at most SELSORT_SORT_STACK_BYTES, plus what
     the callback takes.
   - on_exchange(context, i, j), i < j, is called once for each exchange, in
     the order made, after the elements at i and j have been exchanged. It
     must not change the array. */
#ifndef SELSORT_SELSORT_SELSORT_H
#define SELSORT_SELSORT_SELSORT_H

#include <stdint.h>

#include "selsort/export.h"
#include "selsort/version.h"

/* The most stack one sort takes, for whoever runs it on a thread of its own
   (rounded up to whole pages; the C library wants a little more). */
#define SELSORT_SORT_STACK_BYTES (500u * 1024u)

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*selsort_exchange_fn)(void* context, int32_t i, int32_t j);

SELSORT_API void selsort_int32(int32_t* first, int32_t count);
SELSORT_API void selsort_int32_exchanges(int32_t* first, int32_t count,
                                         selsort_exchange_fn on_exchange, void* context);

SELSORT_API void selsort_uint32(uint32_t* first, int32_t count);
SELSORT_API void selsort_uint32_exchanges(uint32_t* first, int32_t count,
                                          selsort_exchange_fn on_exchange, void* context);

SELSORT_API void selsort_float(float* first, int32_t count);
SELSORT_API void selsort_float_exchanges(float* first, int32_t count,
                                         selsort_exchange_fn on_exchange, void* context);

/* The library's version, major * 10000 + minor * 100 + patch, which may be
   newer than the headers' SELSORT_VERSION. */
SELSORT_API int selsort_version(void);

#ifdef __cplusplus
}
#endif

#endif
