// SPDX-License-Identifier: MIT
// The library's C entry points, each a call of the C++ interface.
#include "selsort/selsort.h"

#include "selsort/selection_sort.h"

#include "element_types.h"

using selsort::internal::position32;

namespace {

// The sort of `count` keys at `first`, telling on_exchange, when there is
// one, of each exchange: a call through a pointer, which C cannot inline.
template <class Key>
void sort_telling(Key* first, position32 count, selsort_exchange_fn on_exchange,
                  void* context)
{
    if (on_exchange == nullptr) {
        selsort::selection_sort(first, count);
        return;
    }
    selsort::selection_sort(first, count,
                            [on_exchange, context](position32 i, position32 j) {
                                on_exchange(context, i, j);
                            });
}

}  // namespace

extern "C" {

void selsort_int32(int32_t* first, int32_t count)
{
    selsort::selection_sort(first, count);
}

void selsort_int32_exchanges(int32_t* first, int32_t count,
                             selsort_exchange_fn on_exchange, void* context)
{
    sort_telling(first, count, on_exchange, context);
}

void selsort_uint32(uint32_t* first, int32_t count)
{
    selsort::selection_sort(first, count);
}

void selsort_uint32_exchanges(uint32_t* first, int32_t count,
                              selsort_exchange_fn on_exchange, void* context)
{
    sort_telling(first, count, on_exchange, context);
}

void selsort_float(float* first, int32_t count)
{
    selsort::selection_sort(first, count);
}

void selsort_float_exchanges(float* first, int32_t count, selsort_exchange_fn on_exchange,
                             void* context)
{
    sort_telling(first, count, on_exchange, context);
}

int selsort_version(void)
{
    return SELSORT_VERSION;
}

}  // extern "C"
