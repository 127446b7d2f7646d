/*
 * Recognises a panel-info reply in one burst's hex text by its exact length and the 77 88 marker,
 * then keeps the address and code as the text received.
 */
#include "PanelInfoReply.h"

namespace protocol {

namespace {

// Four hex cells of three characters: "AA 77 88 MM ".
constexpr std::size_t kReplyTextLength = 12;
constexpr std::size_t kMarkerPosition = 3;
constexpr std::string_view kMarker = "77 88";
constexpr std::size_t kCodePosition = 9;

}  // namespace

std::optional<PanelInfoReply> decodePanelInfoReply(std::string_view burstHexText) {
    if (burstHexText.size() != kReplyTextLength) return std::nullopt;
    if (burstHexText.substr(kMarkerPosition, kMarker.size()) != kMarker) return std::nullopt;
    PanelInfoReply reply;
    reply.address = std::string(burstHexText.substr(0, 2));
    reply.code = std::string(burstHexText.substr(kCodePosition, 2));
    // A code outside 00..05 still yields a reply, only with mode left nullptr.
    reply.mode = keyModeByCode(reply.code);
    return reply;
}

}  // namespace protocol
