#pragma once
// What every fuzz target shares: a failed property stops the run at once, with
// the property's words, so that libFuzzer keeps the input as a crash.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition)                                                        \
    do {                                                                             \
        if (!(condition)) {                                                          \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, \
                         #condition);                                                \
            std::abort();                                                            \
        }                                                                            \
    } while (false)

namespace fuzz {

// Takes the input apart into length-prefixed pieces: the first byte of a piece
// gives its length (at most 255), the last piece takes whatever is left.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size)
        : text_(reinterpret_cast<const char*>(data), size) {}

    bool empty() const { return at_ >= text_.size(); }
    std::uint8_t byte() { return empty() ? 0 : static_cast<std::uint8_t>(text_[at_++]); }
    std::string_view piece() {
        const std::size_t length = byte();
        const std::string_view p = text_.substr(std::min(at_, text_.size()), length);
        at_ += p.size();
        return p;
    }
    std::string_view rest() {
        const std::string_view r = text_.substr(std::min(at_, text_.size()));
        at_ = text_.size();
        return r;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// Reads as a port hands them over, taken apart from the input: per read a gap
// in tenths of a millisecond since the read before, a length, then that many
// bytes (fewer where the input ends). A read of no bytes is left out; its gap
// still counts.
struct TimedRead {
    std::chrono::microseconds at;  // since time zero
    const std::uint8_t* bytes;
    std::size_t size;
};

inline std::vector<TimedRead> timedReads(const std::uint8_t* data, std::size_t size) {
    std::vector<TimedRead> reads;
    std::chrono::microseconds at{0};
    std::size_t i = 0;
    while (i + 2 <= size) {
        at += std::chrono::microseconds(100 * data[i]);
        const std::size_t length = std::min<std::size_t>(data[i + 1], size - i - 2);
        if (length > 0) reads.push_back({at, data + i + 2, length});
        i += 2 + length;
    }
    return reads;
}

}  // namespace fuzz
