/*
 * Checks and frames one learning row from its boxes' raw parts. refusal gives the message that
 * stops the write, and entryFrame gives the row's frame. Both use wouldBeSent, so a row refused
 * for a missing selection is also one that entryFrame leaves out.
 */
#include "WriteRules.h"

#include "FrameCatalogue.h"
#include "GbkTextRules.h"
#include "HexCodec.h"
#include "PanelCommandTexts.h"

namespace WriteRules {

namespace {

// Index 0 of the trigger-key list; a row with this key is never sent.
constexpr int kDisabledKey = 0;

// Looks at the data as typed, with its spaces still in it.
bool wouldBeSent(std::string_view data, int keyIndex) {
    return !data.empty() && keyIndex != kDisabledKey;
}

}  // namespace

std::optional<std::string> refusal(int row, std::string_view data, int keyIndex, int actionIndex) {
    using protocol::HexCodec::DataVerdict;
    switch (protocol::HexCodec::checkDataText(protocol::stripSpaces(data))) {
        case DataVerdict::Illegal:
            return PanelCommandTexts::notHexPrefix() + std::string(data);
        case DataVerdict::TooLong:
            return PanelCommandTexts::tooLongPrefix() + std::string(data);
        case DataVerdict::Legal:
            break;
    }
    // Only reached with legal data, so a row reports its hex or length fault before any missing
    // selection.
    if (wouldBeSent(data, keyIndex) && (keyIndex < 0 || actionIndex < 0)) {
        return PanelCommandTexts::noSelectionPrefix(row) + std::string(data);
    }
    return std::nullopt;
}

std::optional<std::string> entryFrame(int row, std::string_view data, int keyIndex,
                                      int actionIndex) {
    // A row edited while the write runs is not checked again; one that lost
    // its selection meanwhile is left out rather than sent with "-1" in it.
    if (!wouldBeSent(data, keyIndex) || keyIndex < 0 || actionIndex < 0) return std::nullopt;
    return protocol::FrameCatalogue::LearnEntryFrame(row, keyIndex, actionIndex,
                                                     protocol::stripSpaces(data));
}

// Integer division drops the fraction: row 1 gives 208/100 = 2, and row 48 gives 9984/100 = 99.
int progressAfterRow(int row) { return row * 208 / 100; }

}  // namespace WriteRules
