/*
 * Formats frames as CSV lines and appends them to the file, flushing after the header and after
 * each line. FrameLog keeps the last frame's time, so every line after the first carries the gap
 * to the one before. The steady-clock stamp becomes a local time of day by offsetting the wall
 * clock's present.
 */
#include "FrameLog.h"

#include <ctime>

namespace sim {

namespace {

constexpr char kHeader[] = "\xEF\xBB\xBF时间,间隔 ms,方向,字节,含义\r\n";

// The time of day of a moment on the steady clock a little while ago.
std::string timeOfDay(Clock::time_point at) {
    using namespace std::chrono;
    // A frame stamped 40 ms ago on the steady clock shows as the wall clock now minus 40 ms.
    const auto wall =
        system_clock::now() - duration_cast<system_clock::duration>(Clock::now() - at);
    const auto ms = duration_cast<milliseconds>(wall.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(ms % 1000));
    return text;
}

std::string csvField(const std::string& text) {
    // A quote inside is doubled: a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

std::string frameLogLine(const FrameRecord& frame, std::optional<Clock::duration> gap) {
    std::string gapText;
    if (gap) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f",
                      std::chrono::duration<double, std::milli>(*gap).count());
        gapText = text;
    }
    return timeOfDay(frame.at) + "," + gapText + "," + (frame.fromTool ? "收" : "发") + "," +
           hexBytes(frame.bytes) + "," + csvField(frame.words) + "\r\n";
}

FrameLog::FrameLog(std::FILE* file) : file_(file) {
    std::fputs(kHeader, file_);
    std::fflush(file_);
}

void FrameLog::add(const FrameRecord& frame) {
    std::optional<Clock::duration> gap;
    if (last_) gap = frame.at - *last_;
    last_ = frame.at;
    std::fputs(frameLogLine(frame, gap).c_str(), file_);
    std::fflush(file_);
}

}  // namespace sim
