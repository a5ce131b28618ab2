// SPDX-License-Identifier: MIT
// Checks of the conditions the sort's exactness rests on, built into the
// sanitizer and fuzzing builds and left out of release builds.
#ifndef SELSORT_DEBUG_CHECK_H
#define SELSORT_DEBUG_CHECK_H

#if SELSORT_DEBUG_CHECKS
#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void selsort_check_failed(const char* condition, const char* file,
                                              int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

// Independent of NDEBUG, which those builds define.
#define SELSORT_CHECK(condition)                                                         \
    ((condition) ? static_cast<void>(0)                                                  \
                 : selsort_check_failed(#condition, __FILE__, __LINE__))
#else
#define SELSORT_CHECK(condition) static_cast<void>(0)
#endif

#endif
