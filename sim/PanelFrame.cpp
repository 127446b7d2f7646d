#include "PanelFrame.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <type_traits>

#include "KnownFrames.h"

namespace sim {

namespace {

using known::FrameBytes;

constexpr std::size_t kValueFrameLength = std::tuple_size_v<FrameBytes>;

bool same(const Bytes& frame, const FrameBytes& bytes) {
    return std::equal(frame.begin(), frame.end(), bytes.begin(), bytes.end());
}

template <std::size_t N>
bool startsWith(const Bytes& frame, const std::array<std::uint8_t, N>& head) {
    return frame.size() >= N && std::equal(head.begin(), head.end(), frame.begin());
}

// Frames of one value share everything but that value: compare the rest.
bool sameButValue(const Bytes& frame, const FrameBytes& bytes) {
    if (frame.size() != bytes.size()) return false;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (i != known::kValueIndex && frame[i] != bytes[i]) return false;
    }
    return true;
}

PanelFrame make(FrameKind kind, int value = 0) {
    PanelFrame f;
    f.kind = kind;
    f.value = value;
    return f;
}

PanelFrame bad(std::string problem) {
    PanelFrame f;
    f.kind = FrameKind::Bad;
    f.problem = std::move(problem);
    return f;
}

std::optional<PanelFrame> parseConfigState(const Bytes& frame) {
    for (const auto& [kind, fixed] : known::kConfigStateFrames) {
        if (same(frame, fixed)) return make(kind);
        // The addressed form carries the address after the closing CF.
        if (frame.size() == fixed.size() + 1 && startsWith(frame, fixed)) {
            PanelFrame f = make(kind);
            f.target = frame.back();
            return f;
        }
    }
    return std::nullopt;
}

std::optional<PanelFrame> parseWhole(const Bytes& frame) {
    for (const auto& known : known::kWholeFrames) {
        if (same(frame, known.bytes)) return make(known.kind, known.value);
    }
    return std::nullopt;
}

bool isDecimalDigits(std::uint8_t b) { return (b >> 4) <= 9 && (b & 0x0F) <= 9; }

// A rate frame holds decimal digits where the others hold letters; digits of a
// rate the panel does not know make a bad frame rather than an unknown one.
std::optional<PanelFrame> parseOtherRate(const Bytes& frame) {
    if (frame.size() != kValueFrameLength || frame.back() != 0xCF) return std::nullopt;
    if (!startsWith(frame, known::kRateHead)) return std::nullopt;
    for (std::size_t i = 5; i < 8; ++i) {
        if (!isDecimalDigits(frame[i])) return std::nullopt;
    }
    return bad("baud rate digits " + hexBytes(Bytes(frame.begin() + 5, frame.begin() + 8)) +
               " match no rate");
}

std::string refusal(FrameKind kind, std::uint8_t value) {
    switch (kind) {
        case FrameKind::SetAddress:
            return hexByte(value) + " is no bus address";
        case FrameKind::DataInterval:
            return "multi-data interval " + hexByte(value) + " is out of range";
        case FrameKind::DoubleClick:
            return "double-click constant " + hexByte(value) + " is out of range";
        case FrameKind::KeyCount:
        default:
            return "key count value " + hexByte(value) + " is unknown";
    }
}

std::optional<PanelFrame> parseOneValue(const Bytes& frame) {
    for (const auto& known : known::kValueFrames) {
        if (!sameButValue(frame, known.bytes)) continue;
        const std::uint8_t value = frame[known::kValueIndex];
        if (value > known.highest) return bad(refusal(known.kind, value));
        return make(known.kind, value);
    }
    return std::nullopt;
}

// FD CF, row, key and action nibbles, then the data up to the silence.
std::optional<PanelFrame> parseEntry(const Bytes& frame) {
    if (!startsWith(frame, known::kEntryHead)) return std::nullopt;
    if (frame.size() < 4) return bad("learning entry too short");
    const int row = frame[2];
    const int key = frame[3] >> 4;
    const int action = frame[3] & 0x0F;
    if (row < 1 || row > kTableRows)
        return bad("learning entry row " + hexByte(frame[2]) + " is outside 01..30");
    if (key < 1 || key > 4)
        return bad("learning entry key " + std::to_string(key) + " is outside 1..4");
    if (action > 4)
        return bad("learning entry action " + std::to_string(action) + " is outside 0..4");
    if (frame.size() - 4 > kMaxEntryData) {
        return bad("learning entry carries " + std::to_string(frame.size() - 4) +
                   " data bytes, more than 29");
    }
    PanelFrame f = make(FrameKind::LearnEntry);
    f.row = row;
    f.entry.key = static_cast<std::uint8_t>(key);
    f.entry.action = static_cast<std::uint8_t>(action);
    f.entry.data.assign(frame.begin() + 4, frame.end());
    return f;
}

std::string audience(const PanelFrame& f) {
    return f.target ? "panel " + hexByte(*f.target) : std::string("every panel");
}

bool isValid(FrameKind k) { return k != FrameKind::Unknown && k != FrameKind::Bad; }

// Every command frame is nine bytes; the addressed configuration-state frame
// carries one more, its address. Only a learning entry (FD CF ...) runs longer.
constexpr std::size_t kShortestCommand = kValueFrameLength;
constexpr std::size_t kLongestCommand = kValueFrameLength + 1;

bool isEntryStart(const Bytes& run, std::size_t at) {
    return at + 1 < run.size() && run[at] == 0xFD && run[at + 1] == 0xCF;
}

enum class Pieces { AnyRecognised, CommandsOnly };

// Splits run[from..] into pieces that each begin with FD, end before an FD or
// at the end of the run, and are recognised frames (or valid commands only);
// the longest first piece wins, then the longest second, and so on. Whether
// the rest of the run splits from a position is worked out once per position,
// from the end backwards, and a piece that is no learning entry is at most a
// command frame long, so a run of any length costs time in proportion to it.
class Partition {
public:
    Partition(const Bytes& run, Pieces accepted)
        : run_(run), accepted_(accepted), splits_(run.size() + 1, false) {
        splits_[run_.size()] = true;
        for (std::size_t from = run_.size(); from-- > 0;) {
            splits_[from] = longestPiece(from, run_.size()).has_value();
        }
    }

    // Appends the pieces of run[from..]; the first ends at `limit` at the latest.
    bool split(std::size_t from, std::size_t limit, std::vector<Bytes>& pieces) const {
        while (from < run_.size()) {
            const auto end = longestPiece(from, limit);
            if (!end) return false;
            pieces.emplace_back(run_.begin() + static_cast<long>(from),
                                run_.begin() + static_cast<long>(*end));
            from = *end;
            limit = run_.size();
        }
        return true;
    }

private:
    // The end of the longest acceptable piece at `from` after which the rest splits.
    std::optional<std::size_t> longestPiece(std::size_t from, std::size_t limit) const {
        if (run_[from] != 0xFD) return std::nullopt;
        const bool entry = isEntryStart(run_, from);
        if (entry && accepted_ == Pieces::CommandsOnly) return std::nullopt;
        std::size_t end = std::min(limit, run_.size());
        if (!entry) end = std::min(end, from + kLongestCommand);
        for (; end > from + 1; --end) {
            if (end != run_.size() && run_[end] != 0xFD) continue;
            if (!splits_[end]) continue;
            if (entry || accepts(from, end)) return end;
        }
        return std::nullopt;
    }

    // A piece beginning FD CF is always recognised: a learning entry or a
    // refused one. Any other recognised piece is a command frame.
    bool accepts(std::size_t from, std::size_t end) const {
        if (end - from < kShortestCommand) return false;
        // Every command frame closes with CF as its ninth byte (the address
        // of an addressed one follows it): most places need no parse at all.
        if (run_[from + kShortestCommand - 1] != 0xCF) return false;
        const FrameKind kind = parsePanelFrame(Bytes(run_.begin() + static_cast<long>(from),
                                                     run_.begin() + static_cast<long>(end)))
                                   .kind;
        return accepted_ == Pieces::AnyRecognised ? kind != FrameKind::Unknown
                                                  : isValid(kind) && kind != FrameKind::LearnEntry;
    }

    const Bytes& run_;
    Pieces accepted_;
    std::vector<bool> splits_;  // whether run[i..] splits into acceptable pieces
};

// An entry's data may hold any bytes; only whole valid command frames at its
// end are taken for frames that followed it.
std::vector<Bytes> splitEntryTail(const Bytes& run) {
    constexpr std::size_t kEntryHead = 4;
    const Partition tail(run, Pieces::CommandsOnly);
    for (std::size_t at = kEntryHead; at < run.size(); ++at) {
        if (run[at] != 0xFD) continue;
        std::vector<Bytes> pieces{Bytes(run.begin(), run.begin() + static_cast<long>(at))};
        if (tail.split(at, run.size(), pieces)) return pieces;
    }
    return {run};
}

}  // namespace

std::vector<Bytes> takeApart(const Bytes& run) {
    const FrameKind kind = parsePanelFrame(run).kind;
    if (kind == FrameKind::LearnEntry) return splitEntryTail(run);
    if (isValid(kind)) return {run};
    std::vector<Bytes> pieces;
    std::size_t start = 0;
    if (!run.empty() && run[0] != 0xFD) {
        // Bytes before the first FD are noise of their own.
        const auto fd = std::find(run.begin(), run.end(), std::uint8_t{0xFD});
        if (fd == run.end()) return {run};
        start = static_cast<std::size_t>(fd - run.begin());
        pieces.emplace_back(run.begin(), fd);
    }
    // The whole run as a single piece is what failed: look for two or more.
    const std::size_t longest = start == 0 ? run.size() - 1 : run.size();
    const Partition partition(run, Pieces::AnyRecognised);
    if (partition.split(start, longest, pieces) && pieces.size() > 1) return pieces;
    return {run};
}

PanelFrame parsePanelFrame(const Bytes& frame) {
    if (frame.empty() || frame[0] != 0xFD) return PanelFrame{};
    for (auto parse : {parseEntry, parseConfigState, parseWhole, parseOneValue, parseOtherRate}) {
        if (auto f = parse(frame)) return *f;
    }
    return PanelFrame{};
}

std::string describeFrame(const PanelFrame& f) {
    const std::string v = hexByte(static_cast<std::uint8_t>(f.value & 0xFF));
    switch (f.kind) {
        case FrameKind::EnterConfig:
            return "enter configuration state, " + audience(f);
        case FrameKind::ExitConfig:
            return "leave configuration state, " + audience(f);
        case FrameKind::ReadInfo:
            return "read panel information";
        case FrameKind::SetMode:
            return "set key mode " + v + " (" + keyModeName(f.value) + "), every panel";
        case FrameKind::SetAddress:
            return "set bus address " + v + ", every panel";
        case FrameKind::BaudRate:
            return "set baud rate " + std::to_string(f.value);
        case FrameKind::KeyCount:
            return "set key count " + v + " (" + keyCountName(f.value) + ")";
        case FrameKind::DataInterval:
            return "set multi-data interval " + v + " (" + std::to_string(f.value) + " ms)";
        case FrameKind::DoubleClick:
            return "set double-click constant " + v;
        case FrameKind::Erase:
            return "erase learning data";
        case FrameKind::WriteBegin:
            return "begin learning table write";
        case FrameKind::WriteEnd:
            return "end learning table write";
        case FrameKind::LearnEntry:
            return "learning entry row " + std::to_string(f.row) + ": " + describeEntry(f.entry);
        case FrameKind::Bad:
            return "bad frame, ignored: " + f.problem;
        case FrameKind::Unknown:
            break;
    }
    return "unknown frame, ignored";
}

std::string hexByte(std::uint8_t value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

std::string hexBytes(const Bytes& bytes) {
    std::string out;
    for (std::uint8_t b : bytes) {
        if (!out.empty()) out += ' ';
        out += hexByte(b);
    }
    return out;
}

std::string keyModeName(int code) {
    static const char* const names[] = {"custom A code", "custom AB code",
                                        "fixed A code",  "fixed AB code",
                                        "Modbus mode",   "single/double-click mode"};
    return code >= 0 && code < 6 ? names[code] : "unknown mode";
}

std::string actionName(int action) {
    static const char* const names[] = {"off", "on", "single click", "double click", "long press"};
    return action >= 0 && action < 5 ? names[action] : "unknown action";
}

std::string keyCountName(int code) {
    static const char* const names[] = {"two keys", "three keys", "four keys"};
    return code >= 0 && code < 3 ? names[code] : "unknown key count";
}

std::string describeEntry(const LearningEntry& e) {
    return "key " + std::to_string(e.key) + ", " + actionName(e.action) + ", data " +
           (e.data.empty() ? std::string("none") : hexBytes(e.data));
}

std::string describeReply(const Bytes& r) {
    if (r.size() != 4 || r[1] != 0x77 || r[2] != 0x88) return "bytes " + hexBytes(r);
    return "panel " + hexByte(r[0]) + ", key mode " + hexByte(r[3]) + " (" + keyModeName(r[3]) +
           ")";
}

}  // namespace sim
