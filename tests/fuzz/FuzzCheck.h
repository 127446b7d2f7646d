#pragma once
// What every fuzz target shares: a failed property stops the run at once, with
// the property's words, so that libFuzzer keeps the input as a crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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

}  // namespace fuzz
