#pragma once
// The newest entries of the bus log, at most a given number: entries beyond
// it push the oldest out.

#include <cstddef>
#include <deque>

#include "LogEntry.h"

namespace buslog {

class EntryRing {
public:
    static constexpr std::size_t kDefaultCapacity = 100000;

    explicit EntryRing(std::size_t capacity = kDefaultCapacity);

    // How many of the entries held now an append of count entries pushes out.
    std::size_t overflowFor(std::size_t count) const;
    // Drops the count oldest entries.
    void dropOldest(std::size_t count);
    // Appends the newest capacity() of the entries, in their order, pushing
    // out overflowFor(entries.size()) of those held.
    void append(Entries entries);
    void clear() { entries_.clear(); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::size_t capacity() const { return capacity_; }
    const Entry& operator[](std::size_t i) const { return entries_[i]; }

    // What the entries hold in memory, their bytes and texts included: the
    // ring's own share of the program's memory.
    std::size_t memoryBytes() const;

private:
    std::size_t capacity_;
    std::deque<Entry> entries_;
};

}  // namespace buslog
