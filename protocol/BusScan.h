#pragma once
// The bus scan's verdict on one address, from the bursts that closed while
// the scan listened there, and the scan's result as CSV text.

#include <cstdint>
#include <string>
#include <vector>

#include "HexCodec.h"

namespace protocol::BusScan {

inline constexpr int kFirstAddress = 0x01;
inline constexpr int kLastAddress = 0xFE;

enum class Verdict {
    Found,         // one clean reply carrying the address asked for
    Conflict,      // garbled or too long: two or more panels answered at once
    OtherAddress,  // a clean reply carrying another address
    Silent,        // nothing came back
};

struct AddressResult {
    std::uint8_t address = 0;
    Verdict verdict = Verdict::Silent;
    // The reply's bytes 0 and 3, for Found and OtherAddress.
    std::uint8_t repliedAddress = 0;
    std::uint8_t keyModeCode = 0;
};

// What one read of the panel information heard, whoever asked: nothing, one
// clean reply, or more than one panel (a garbled or too long burst, or two
// bursts).
enum class Heard { Nothing, OneReply, Several };

struct ReadAnswer {
    Heard heard = Heard::Nothing;
    // The reply's bytes 0 and 3, for OneReply.
    std::uint8_t address = 0;
    std::uint8_t keyModeCode = 0;
};

// bursts: every burst that closed while the read listened, bytes in arrival order.
ReadAnswer judgeRead(const std::vector<Bytes>& bursts);

// The scan's verdict: the read's answer, held against the address asked for.
AddressResult classify(std::uint8_t address, const std::vector<Bytes>& bursts);

// The result's word in the CSV and the page, GBK: 正常, 地址冲突, 地址不符;
// empty for Silent.
std::string verdictText(Verdict verdict);

// The key-mode item text (GBK) of a Found or OtherAddress result whose code is
// 00..05; empty otherwise.
std::string keyModeText(const AddressResult& result);

// Two upper-case hex digits.
std::string addressText(std::uint8_t address);

// The header 地址,按键模式,结果, then one line per address that answered, in
// address order; silent addresses are left out. Lines end in CR LF, which the
// spreadsheet programs of a Windows desktop expect (and RFC 4180 names). GBK
// like every domain text; whoever writes it out converts it to UTF-8.
std::string csvText(std::vector<AddressResult> results);

}  // namespace protocol::BusScan
