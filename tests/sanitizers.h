// SPDX-License-Identifier: MIT
// SELSORT_TESTS_SANITIZED, defined when AddressSanitizer or ThreadSanitizer
// is built in, as GCC and Clang each tell it.
#ifndef SELSORT_TESTS_SANITIZERS_H
#define SELSORT_TESTS_SANITIZERS_H

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SELSORT_TESTS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SELSORT_TESTS_SANITIZED 1
#endif
#endif

#endif
