// The walk test's matcher over reads of any bytes at any spacing, against a
// small site whose learnt data overlap (a prefix of another, the same data on
// two panels): every byte is taken once, either by a press or as unmatched;
// a press has candidates; only rows with data are ticked. Input: per read a gap in
// milliseconds, a length, then that many bytes.

#include <algorithm>
#include <map>
#include <vector>

#include "FuzzCheck.h"
#include "WalkTest.h"

namespace {

site::Site overlapping() {
    site::Site s;
    s.panels.resize(2);
    auto& a = s.panels[0].config.rows;
    a[0] = {1, 2, "1122"};
    a[1] = {1, 2, "33"};
    a[2] = {2, 3, "11"};
    a[3] = {3, 4, "FD CF 01"};
    auto& b = s.panels[1].config.rows;
    b[0] = {4, 1, "1122"};
    b[1] = {4, 1, "33"};
    b[5] = {1, 0, "44"};
    s.panels[1].config.settings.dataInterval = 0;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const site::Site s = overlapping();
    static const site::walk::Matcher matcher(s);
    std::vector<site::walk::Read> reads;
    site::walk::Micros at{0};
    protocol::Bytes sent;
    std::size_t i = 0;
    while (i + 2 <= size) {
        at += std::chrono::milliseconds(data[i]);
        const std::size_t length = std::min<std::size_t>(data[i + 1], size - i - 2);
        reads.push_back({at, protocol::Bytes(data + i + 2, data + i + 2 + length)});
        sent.insert(sent.end(), data + i + 2, data + i + 2 + length);
        i += 2 + length;
    }
    const site::walk::Result result = matcher.match(reads);
    // Every byte sent is in exactly one piece.
    struct Piece {
        site::walk::Micros at;
        const protocol::Bytes* bytes;
    };
    std::vector<Piece> pieces;
    for (const auto& p : result.presses) {
        FUZZ_CHECK(!p.candidates.empty() && !p.bytes.empty());
        pieces.push_back({p.at, &p.bytes});
    }
    for (const auto& u : result.unmatched) {
        FUZZ_CHECK(!u.bytes.empty());
        pieces.push_back({u.at, &u.bytes});
    }
    std::size_t total = 0;
    for (const Piece& p : pieces) total += p.bytes->size();
    FUZZ_CHECK(total == sent.size());
    std::map<std::uint8_t, int> count;
    for (const std::uint8_t b : sent) ++count[b];
    for (const Piece& p : pieces) {
        for (const std::uint8_t b : *p.bytes) --count[b];
    }
    for (const auto& [value, left] : count) FUZZ_CHECK(left == 0);
    const auto ticked = site::walk::confirmedRows(result, s.panels.size());
    for (std::size_t p = 0; p < ticked.size(); ++p) {
        for (const int row : ticked[p]) FUZZ_CHECK(matcher.rowsWithData()[p].count(row) == 1);
    }
    return 0;
}
