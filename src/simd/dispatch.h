// SPDX-License-Identifier: MIT
// A table of the implementations of one kernel, fastest first, which both
// the run-time dispatch and the tests walk.
#ifndef SELSORT_SIMD_DISPATCH_H
#define SELSORT_SIMD_DISPATCH_H

#include <algorithm>
#include <atomic>
#include <cstddef>

template <class Function> struct implementation {
    const char* name;
    Function run;
    bool (*supported)();  // whether the running CPU can execute `run`
};

// A fixed array of entries, so that choosing one allocates nothing: the sort
// must not, even on its first call.
template <class Entry> struct implementation_table {
    const Entry* entries;
    std::size_t count;

    const Entry* begin() const { return entries; }
    const Entry* end() const { return entries + count; }
};

template <class Entry, std::size_t count>
constexpr implementation_table<Entry> table_of(const Entry (&entries)[count])
{
    return {entries, count};
}

// The first entry the CPU supports. The last entry of every table is the
// baseline, which runs everywhere, so it is not asked.
template <class Entry> const Entry& fastest_supported(implementation_table<Entry> table)
{
    return *std::find_if(table.begin(), table.end() - 1,
                         [](const Entry& entry) { return entry.supported(); });
}

// What the fastest entry of the table that `table` returns holds in
// `member`, worked out on the first call and then kept in `kept`, whose zero
// value means not yet. An atomic with a constant initializer needs no guard,
// which a function-local static would take on every call; threads that race
// on the first call store the same. The table is asked for only then.
template <class Value, class Entry, class Member>
Value kept_choice(std::atomic<Value>& kept, implementation_table<Entry> (*table)(),
                  Member member)
{
    Value value = kept.load(std::memory_order_relaxed);
    if (value == Value{}) {
        value = fastest_supported(table()).*member;
        kept.store(value, std::memory_order_relaxed);
    }
    return value;
}

#endif
