#include "EntryRing.h"

#include <algorithm>
#include <iterator>

namespace buslog {

namespace {

// A heap block as the C library hands it out: the size asked for and its
// bookkeeping word, rounded up to 16 bytes, at least 32.
std::size_t heapBlock(std::size_t asked) {
    if (asked == 0) return 0;
    return std::max<std::size_t>(32, (asked + sizeof(std::size_t) + 15) / 16 * 16);
}

}  // namespace

EntryRing::EntryRing(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

std::size_t EntryRing::overflowFor(std::size_t count) const {
    const std::size_t after = entries_.size() + std::min(count, capacity_);
    return after > capacity_ ? std::min(after - capacity_, entries_.size()) : 0;
}

void EntryRing::dropOldest(std::size_t count) {
    count = std::min(count, entries_.size());
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<long>(count));
}

void EntryRing::append(Entries entries) {
    dropOldest(overflowFor(entries.size()));
    const std::size_t skip = entries.size() > capacity_ ? entries.size() - capacity_ : 0;
    entries_.insert(entries_.end(),
                    std::make_move_iterator(entries.begin() + static_cast<long>(skip)),
                    std::make_move_iterator(entries.end()));
}

std::size_t EntryRing::memoryBytes() const {
    const std::size_t inlineText = std::string().capacity();
    std::size_t total = entries_.size() * sizeof(Entry);
    for (const Entry& e : entries_) {
        total += heapBlock(e.bytes.capacity());
        // Short texts live inside the string itself.
        if (e.meaning.capacity() > inlineText) total += heapBlock(e.meaning.capacity() + 1);
    }
    return total;
}

}  // namespace buslog
