// SPDX-License-Identifier: MIT
// The stack a call takes, found by painting: the stack below the call is
// filled with a pattern first, and the lowest byte the call changed marks
// the deepest it went.
#ifndef SELSORT_TESTS_PAINTED_STACK_H
#define SELSORT_TESTS_PAINTED_STACK_H

#include <cstddef>

// Runs call(argument) on a thread of its own, with a stack of several MiB,
// and returns how many bytes of that stack below the caller's frame it
// changed: the frames of the call and of every call it made. The call is
// made `shift` bytes further down the stack than it would be, since a
// frame aligned to more than the stack's own alignment takes a little more
// or less with where it starts. Returns 0 when the thread cannot be made.
std::size_t painted_stack_use(void (*call)(void*), void* argument, std::size_t shift);

#endif
