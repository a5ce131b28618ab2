// SPDX-License-Identifier: MIT
// A table of the implementations of one kernel, fastest first, which both
// the run-time dispatch and the tests walk, and the choice from it for a
// set of CPU features.
#ifndef SELSORT_SIMD_DISPATCH_H
#define SELSORT_SIMD_DISPATCH_H

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "simd/cpu_features.h"

namespace selsort::internal {

template <class Function> struct implementation {
    const char* name;
    Function run;
    cpu_features needs;  // what a CPU must have to execute `run`
    // False for a target listed without an implementation of its own, which
    // leave_out_missing leaves out.
    bool built = true;

    // Whether the running CPU can execute `run`.
    bool supported() const { return has_every(detect_cpu_features(), needs); }
};

// A fixed array of entries, so that choosing one allocates nothing: the sort
// must not, even on its first call.
template <class Entry> struct implementation_table {
    const Entry* entries;
    std::size_t count;

    const Entry* begin() const { return entries; }
    const Entry* end() const { return entries + count; }
};

// Whether a list's entry has an implementation: a target without one of
// its own is listed with nullptr. Told by type, not by comparing an
// address with null, which GCC cannot do at compile time with the
// sanitizers on.
constexpr bool has_implementation(std::nullptr_t /*none*/)
{
    return false;
}
template <class Function> constexpr bool has_implementation(Function* /*run*/)
{
    return true;
}

// The entries of a list that have an implementation, in its order.
template <class Entry, std::size_t listed> struct built_entries {
    Entry entries[listed];
    std::size_t count;
};

template <class Entry, std::size_t listed>
constexpr built_entries<Entry, listed> leave_out_missing(const Entry (&list)[listed])
{
    built_entries<Entry, listed> built{};
    for (const Entry& entry : list)
        if (entry.built)
            built.entries[built.count++] = entry;
    return built;
}

template <class Entry, std::size_t listed>
constexpr implementation_table<Entry> table_of(const built_entries<Entry, listed>& built)
{
    return {built.entries, built.count};
}

// The first entry that a CPU with `have` can run. The last entry of every
// table is the baseline, which runs everywhere, so it is not asked.
template <class Entry>
const Entry& fastest_for(implementation_table<Entry> table, cpu_features have)
{
    return *std::find_if(table.begin(), table.end() - 1, [have](const Entry& entry) {
        return has_every(have, entry.needs);
    });
}

// What the fastest entry for the running CPU of the table that `table`
// returns holds in `member`, worked out on the first call and then kept in
// `kept`, whose zero value means not yet. An atomic with a constant
// initializer needs no guard, which a function-local static would take on
// every call; threads that race on the first call store the same. The table
// is asked for only then.
template <class Value, class Entry, class Member>
Value kept_choice(std::atomic<Value>& kept, implementation_table<Entry> (*table)(),
                  Member member)
{
    Value value = kept.load(std::memory_order_relaxed);
    if (value == Value{}) {
        value = fastest_for(table(), detect_cpu_features()).*member;
        kept.store(value, std::memory_order_relaxed);
    }
    return value;
}

}  // namespace selsort::internal

#endif
