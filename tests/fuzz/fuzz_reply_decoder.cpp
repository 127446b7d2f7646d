// The answer to the read command: the text of any burst decodes as a reply
// exactly when it is four cells with 77 88 in the middle.

#include "FuzzCheck.h"
#include "HexCodec.h"
#include "PanelInfoReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    if (const auto reply = protocol::decodePanelInfoReply(raw)) {
        FUZZ_CHECK(raw.size() == 12 && raw.substr(3, 5) == "77 88");
        FUZZ_CHECK(reply->address == raw.substr(0, 2) && reply->code == raw.substr(9, 2));
    }

    // The same bytes as the receive monitor shows a burst of them.
    std::string burst;
    for (std::size_t i = 0; i < size; ++i) burst += protocol::HexCodec::byteToHexCell(data[i]);
    const auto reply = protocol::decodePanelInfoReply(burst);
    const bool isReply = size == 4 && data[1] == 0x77 && data[2] == 0x88;
    FUZZ_CHECK(reply.has_value() == isReply);
    if (isReply) {
        FUZZ_CHECK(reply->address == burst.substr(0, 2));
        FUZZ_CHECK(reply->code == burst.substr(9, 2));
        FUZZ_CHECK((reply->mode != nullptr) == (data[3] <= 5));
    }
    return 0;
}
