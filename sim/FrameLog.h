#pragma once
// panel-sim's own log of the frames on its bus, in the columns of the tool's
// bus log so that the two can be laid side by side: 时间,间隔 ms,方向,字节,含义.
// 收 is what the panels received (what the tool sent), 发 what they sent; the
// meaning is the panels' own words. CSV in UTF-8 with a byte-order mark, lines
// ending in CR LF, fields quoted where they hold a comma or a quote:
//
//   10:42:05.123,18.3,收,FD 66 66 66 66 DD DD DD CF,"read panel information, ..."

#include <cstdio>
#include <optional>
#include <string>

#include "PanelBus.h"

namespace sim {

// One line of the log, ending in CR LF; gap is the time since the frame
// before, none for the first.
std::string frameLogLine(const FrameRecord& frame, std::optional<Clock::duration> gap);

class FrameLog {
public:
    // Writes the byte-order mark and the header; the file stays the caller's.
    explicit FrameLog(std::FILE* file);
    // A line for the frame, flushed at once.
    void add(const FrameRecord& frame);

private:
    std::FILE* file_;
    std::optional<Clock::time_point> last_;
};

}  // namespace sim
