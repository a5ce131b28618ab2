/* SPDX-License-Identifier: MIT */
/* selsort's C interface from another program: each exchange told to a
   function, checked against the textbook loop's. */
#include <selsort/selsort.h>

#include <stdio.h>

enum { count = 2000 };

/* A selection sort exchanges at most once a pass, so count entries hold them all; note() checks no
   bound. */
struct log {
    int32_t i[count], j[count];
    int32_t made;
};

static void note(void* context, int32_t i, int32_t j)
{
    struct log* log = context;
    log->i[log->made] = i;
    log->j[log->made] = j;
    ++log->made;
}

int main(void)
{
    static int32_t keys[count], reference[count];
    /* Static storage starts made at zero. */
    static struct log log;
    uint32_t state = 777;
    int32_t n, k, expected = 0, mismatches = 0;
    for (n = 0; n < count; ++n) {
        state = state * 1664525u + 1013904223u;
        /* The top 12 bits less 2048 give keys from -2048 to 2047; the first state, 2307240148,
           gives 2200 - 2048 = 152. */
        keys[n] = reference[n] = (int32_t)(state >> 20) - 2048;
    }
    selsort_int32_exchanges(keys, count, note, &log);
    /* The textbook loop, checking each exchange against the one told. */
    for (n = 0; n < count; ++n) {
        int32_t m = n;
        /* Strict less-than keeps the first of equal minima, which fixes m when keys tie. */
        for (k = n + 1; k < count; ++k)
            if (reference[k] < reference[m])
                m = k;
        if (m != n) {
            int32_t held = reference[n];
            reference[n] = reference[m];
            reference[m] = held;
            /* The bound is tested first, so no entry past those told is compared. */
            if (expected >= log.made || log.i[expected] != n || log.j[expected] != m)
                ++mismatches;
            ++expected;
        }
        if (keys[n] != reference[n])
            ++mismatches;
    }
    /* Catches exchanges told beyond the textbook's last. */
    if (expected != log.made)
        ++mismatches;
    printf("C: %d exchanges, %s the textbook's (selsort %d)\n", (int)log.made,
           mismatches == 0 ? "as" : "NOT as", selsort_version());
    return mismatches == 0 ? 0 : 1;
}
