// The ring keeps the newest entries up to its capacity, oldest first.

#include <gtest/gtest.h>

#include "EntryRing.h"

namespace {

using buslog::EntryRing;

buslog::Entries numbered(int first, int count) {
    buslog::Entries entries;
    for (int i = 0; i < count; ++i) {
        buslog::Entry e;
        e.bytes = {std::uint8_t(first + i)};
        entries.push_back(e);
    }
    return entries;
}

TEST(EntryRing, KeepsTheNewestUpToItsCapacity) {
    struct Row {
        const char* name;
        int held;
        int added;
        std::size_t overflow;
        int first;  // the oldest entry kept
        std::size_t size;
    };
    // Capacity 5; held entries are 0..held-1, added ones go on from there.
    for (const Row& r : std::vector<Row>{{"room for all", 2, 3, 0, 0, 5},
                                         {"one too many", 5, 1, 1, 1, 5},
                                         {"a batch past the old ones", 3, 4, 2, 2, 5},
                                         {"a batch larger than the ring", 3, 7, 3, 5, 5},
                                         {"nothing added", 5, 0, 0, 0, 5}}) {
        SCOPED_TRACE(r.name);
        EntryRing ring(5);
        ring.append(numbered(0, r.held));
        const buslog::Entries added = numbered(r.held, r.added);
        EXPECT_EQ(ring.overflowFor(added.size()), r.overflow);
        ring.append(added);
        ASSERT_EQ(ring.size(), r.size);
        for (std::size_t i = 0; i < ring.size(); ++i) {
            EXPECT_EQ(ring[i].bytes.front(), std::uint8_t(r.first + int(i))) << i;
        }
    }
}

}  // namespace
