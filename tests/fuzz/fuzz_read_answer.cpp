// What a read heard, from any bursts the bus may close: one clean reply is
// exactly one burst that is not empty, four bytes with 77 88 in the middle,
// and the scan's verdict on an address says the same as the read's answer.
// Input: length-prefixed bursts, the first byte the address the scan asked.

#include <vector>

#include "BusScan.h"
#include "FuzzCheck.h"

using namespace protocol::BusScan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InputReader input(data, size);
    const std::uint8_t asked = input.byte();
    std::vector<protocol::Bytes> bursts;
    std::vector<const protocol::Bytes*> heard;
    while (!input.empty()) {
        const std::string_view piece = input.piece();
        bursts.emplace_back(piece.begin(), piece.end());
    }
    for (const protocol::Bytes& burst : bursts) {
        if (!burst.empty()) heard.push_back(&burst);
    }

    const ReadAnswer answer = judgeRead(bursts);
    FUZZ_CHECK((answer.heard == Heard::Nothing) == heard.empty());
    const bool oneReply = heard.size() == 1 && heard[0]->size() == 4 && heard[0]->at(1) == 0x77 &&
                          heard[0]->at(2) == 0x88;
    FUZZ_CHECK((answer.heard == Heard::OneReply) == oneReply);
    if (oneReply) {
        FUZZ_CHECK(answer.address == heard[0]->at(0) && answer.keyModeCode == heard[0]->at(3));
    }

    const AddressResult result = classify(asked, bursts);
    FUZZ_CHECK(result.address == asked);
    switch (answer.heard) {
        case Heard::Nothing:
            FUZZ_CHECK(result.verdict == Verdict::Silent);
            break;
        case Heard::Several:
            FUZZ_CHECK(result.verdict == Verdict::Conflict);
            break;
        case Heard::OneReply:
            FUZZ_CHECK(result.verdict ==
                       (answer.address == asked ? Verdict::Found : Verdict::OtherAddress));
            FUZZ_CHECK(result.repliedAddress == answer.address &&
                       result.keyModeCode == answer.keyModeCode);
            break;
    }
    return 0;
}
