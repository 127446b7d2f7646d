#pragma once
// The four-byte answer to ReadInfoFrame: address, 77, 88, key-mode code.

#include <optional>
#include <string>
#include <string_view>

#include "KeyMode.h"

namespace protocol {

struct PanelInfoReply {
    std::string address;             // two hex digits exactly as received
    std::string code;                // two hex digits exactly as received
    const KeyMode* mode = nullptr;   // nullptr when the code is not 00..05
};

// burstHexText is the concatenation of byteToHexCell of every byte of one
// burst, "AA 77 88 MM ". A reply is exactly those twelve characters with
// "77 88" from index 3 (the fourth to the eighth character); the address is
// the two digits at index 0, the key-mode code the two at index 9.
std::optional<PanelInfoReply> decodePanelInfoReply(std::string_view burstHexText);

}  // namespace protocol
