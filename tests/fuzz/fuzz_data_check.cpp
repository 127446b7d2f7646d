// A learning row's data as typed, checked as the data box and the write check
// it: the byte count is that of the data without its blanks (a lone last
// digit a byte of its own); too long comes before not hex; a row refused by
// the check is one the write refuses, with a message, and one that passes has
// none. Input: the trigger key's and the action's index, then the data text.

#include "FuzzCheck.h"
#include "GbkTextRules.h"
#include "HexCodec.h"
#include "WriteRules.h"

namespace WriteRules = panel::WriteRules;
using Fault = WriteRules::RowCheck::Fault;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InputReader input(data, size);
    panel::LearningRow row;
    row.keyIndex = input.byte() % 7 - 1;
    row.actionIndex = input.byte() % 7 - 1;
    row.data = std::string(input.rest());

    const WriteRules::RowCheck check = WriteRules::check(row);
    const std::string stripped = protocol::stripSpaces(row.data);
    FUZZ_CHECK(check.dataBytes == (stripped.size() + 1) / 2);
    const bool tooLong = stripped.size() > protocol::HexCodec::kMaxDataTextLength;
    FUZZ_CHECK((check.fault == Fault::TooLong) == tooLong);
    bool allHex = true;
    for (const char c : stripped) {
        allHex = allHex && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
    }
    FUZZ_CHECK((check.fault == Fault::NotHex) == (!tooLong && !allHex));
    if (tooLong) FUZZ_CHECK(check.dataBytes > WriteRules::kMaxDataBytes);

    const auto message = WriteRules::refusal(1, row);
    FUZZ_CHECK(message.has_value() == (check.fault != Fault::None));
    if (message) FUZZ_CHECK(message->size() >= row.data.size());
    return 0;
}
