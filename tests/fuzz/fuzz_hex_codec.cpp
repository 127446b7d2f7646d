// Hex text to bytes and back: any text gives bytes, and the cells written for
// those bytes read back as the same bytes.

#include "FuzzCheck.h"
#include "HexCodec.h"

using namespace protocol::HexCodec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const protocol::Bytes bytes = hexTextToBytes(text);
    // Every two characters give a byte and a lone last character gives one more, so 5 characters
    // give 3 bytes, whether or not the text is hex.
    FUZZ_CHECK(bytes.size() == (text.size() + 1) / 2);
    FUZZ_CHECK(bytes.empty() || bytes.front() == hexPairToByte(text));

    std::string cells;
    std::string digits;
    for (const std::uint8_t b : bytes) {
        const std::string cell = byteToHexCell(b);
        // Only the two digits of each cell are kept, so the text read back has no blanks.
        FUZZ_CHECK(cell.size() == 3 && cell[2] == ' ');
        cells += cell;
        digits += cell.substr(0, 2);
    }
    FUZZ_CHECK(hexTextToBytes(digits) == bytes);
    // The digits run twice the byte count, so they are legal unless longer than
    // kMaxDataTextLength.
    FUZZ_CHECK(checkDataText(digits) ==
               (digits.size() > kMaxDataTextLength ? DataVerdict::TooLong : DataVerdict::Legal));

    const DataVerdict verdict = checkDataText(text);
    FUZZ_CHECK(!verdictText(verdict).empty());
    if (text.size() > kMaxDataTextLength) FUZZ_CHECK(verdict == DataVerdict::TooLong);

    // The first two bytes read big-endian, less 0x100, span -256 to 65279, so rows on both sides
    // of 0..255 are tried; 01 05 gives 5.
    const int row = size >= 2 ? (data[0] << 8 | data[1]) - 0x100 : 0;
    const std::string rowText = rowNumberToHex(row);
    FUZZ_CHECK(rowText.empty() == (row < 0 || row > 255));
    if (!rowText.empty()) FUZZ_CHECK(hexPairToByte(rowText) == row);
    return 0;
}
