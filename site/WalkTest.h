#pragma once
// The key walk test: the technician walks the building pressing keys, and
// every byte the bus brings is held against the learning data of the site's
// panels. A press of a key sends the data of every row learnt for that key and
// action, item after item in row order, the panel's multi-data interval
// between two items. So a press is recognised by its bytes, not by how the
// port happened to cut them into reads: data of up to 29 bytes takes 30 ms on
// the wire at 9600 bit/s and may come in many reads, whatever the receive
// box's 11 ms rule makes of it on the screen.
//
// Timing only keeps unrelated bytes apart: two bytes of one press are never
// further apart than the panel's multi-data interval plus kPressSlack. Where
// several presses fit at one place, the one that takes most bytes wins; bytes
// that no press takes are listed with the time of their first byte.
//
// What a row carries is the bus log's own definition (carriedData in
// CarriedRows.h): the log names the rows of one frame, this matcher follows
// a press's items across reads and frames.
//
// Two panels (or two keys) may carry the very same data. Such a press cannot
// say which of them was pressed: it is reported with every candidate and
// ticks none of them.

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "HexCodec.h"
#include "Site.h"

namespace site::walk {

using Micros = std::chrono::microseconds;

// Reads arriving this much later than the interval allows end a press.
inline constexpr std::chrono::milliseconds kPressSlack{60};
// Where the plan names no multi-data interval: the lists' initial 1E.
inline constexpr int kDefaultDataInterval = 0x1E;

// One read of the port: its bytes and when they arrived (any fixed origin).
struct Read {
    Micros at{0};
    protocol::Bytes bytes;
};

struct RowRef {
    int panel = 0;  // index into the site's panels
    int row = 0;    // 1..48
    bool operator==(const RowRef& o) const { return panel == o.panel && row == o.row; }
    bool operator<(const RowRef& o) const {
        return panel != o.panel ? panel < o.panel : row < o.row;
    }
};

// What one key and action of one panel sends.
struct Candidate {
    int panel = 0;
    int key = 0;            // 1..4
    int action = 0;         // 0 关 .. 4 长按
    std::vector<int> rows;  // the rows whose data make up the press, in order
};

struct Press {
    Micros at{0};  // the first byte's arrival
    protocol::Bytes bytes;
    std::vector<Candidate> candidates;  // one, or more when the data is not unique
    bool ambiguous() const { return candidates.size() != 1; }
};

struct Unmatched {
    Micros at{0};
    protocol::Bytes bytes;
};

struct Result {
    std::vector<Press> presses;
    std::vector<Unmatched> unmatched;
};

class Matcher {
public:
    // The learnt data of every panel of the site: the rows the write sends
    // whose data is not empty, with the bytes the entry frame carries.
    explicit Matcher(const Site& site);

    Result match(const std::vector<Read>& reads) const;

    // The rows with data of each panel (what a walk can confirm).
    const std::vector<std::set<int>>& rowsWithData() const { return rowsWithData_; }

private:
    struct Pattern {
        Candidate candidate;
        std::vector<protocol::Bytes> items;
        protocol::Bytes bytes;  // the items one after another
        Micros longestGap{0};
    };

    std::vector<Pattern> patterns_;
    std::vector<std::set<int>> rowsWithData_;
};

// A walk's reads as they come. Two bytes of one press are never further apart
// than the longest multi-data interval (FE) and the slack, so the reads
// before a longer silence are matched once, kept, and let go: a walk of
// hours costs each look at it no more than its newest reads.
class Walk {
public:
    explicit Walk(const Site& site) : matcher_(site) {}

    void add(Read read);
    Result result() const;  // the presses and unmatched bytes so far, in order
    const Matcher& matcher() const { return matcher_; }

    static constexpr Micros kSilenceNoPressSpans = std::chrono::milliseconds(0xFE) + kPressSlack;

private:
    Matcher matcher_;
    Result settled_;
    std::vector<Read> open_;
};

// The rows each panel's unambiguous presses confirmed; one set per panel.
std::vector<std::set<int>> confirmedRows(const Result& result, std::size_t panels);

// "3/12": rows confirmed of the rows with data; "01 02 05": the rows.
std::string tickText(std::size_t confirmed, std::size_t withData);
std::string rowsText(const std::set<int>& rows);

// Keeps a walk's ticks in each panel's record (按键测试, 确认行, 按键测试时间).
void recordWalk(Site& site, const Matcher& matcher, const Result& result, const std::string& at);

}  // namespace site::walk
