/*
 * Turns the bursts heard at one address into a verdict, and turns the scan's results into CSV
 * text. judgeRead drops empty bursts and decides whether exactly one short, decodable reply came
 * back. classify holds that reply's address against the one asked for. verdictText, keyModeText
 * and addressText give the three cells that csvText writes for each address that answered.
 */
#include "BusScan.h"

#include <algorithm>

#include "KeyMode.h"
#include "PanelInfoReply.h"

namespace protocol::BusScan {

namespace {

// More bytes than one reply means two answers overlapped on the wire.
constexpr std::size_t kReplyLength = 4;

constexpr char kCsvLineEnd[] = "\r\n";
// 地址,按键模式,结果
constexpr char kCsvHeader[] = "\xb5\xd8\xd6\xb7,\xb0\xb4\xbc\xfc\xc4\xa3\xca\xbd,\xbd\xe1\xb9\xfb";

// decodePanelInfoReply is given the burst as spaced hex cells, so bytes 01 02 become "01 02 ".
std::string cellsOf(const Bytes& bytes) { return HexCodec::bytesToHexCells(bytes.data(), bytes.size()); }

}  // namespace

ReadAnswer judgeRead(const std::vector<Bytes>& bursts) {
    ReadAnswer answer;
    std::vector<const Bytes*> heard;
    for (const Bytes& burst : bursts) {
        // Empty bursts are dropped first, so a list holding only empty bursts counts as Nothing,
        // not Several.
        if (!burst.empty()) heard.push_back(&burst);
    }
    if (heard.empty()) return answer;
    // Several is the default from here on: only a single burst of at most four bytes that decodes
    // as a reply upgrades it to OneReply.
    answer.heard = Heard::Several;
    // Two clean replies one after the other are two panels as well.
    if (heard.size() != 1 || heard.front()->size() > kReplyLength) return answer;
    if (!decodePanelInfoReply(cellsOf(*heard.front()))) return answer;
    answer.heard = Heard::OneReply;
    answer.address = heard.front()->at(0);
    answer.keyModeCode = heard.front()->at(3);
    return answer;
}

AddressResult classify(std::uint8_t address, const std::vector<Bytes>& bursts) {
    AddressResult result;
    result.address = address;
    const ReadAnswer answer = judgeRead(bursts);
    switch (answer.heard) {
        case Heard::Nothing:
            result.verdict = Verdict::Silent;
            break;
        case Heard::Several:
            result.verdict = Verdict::Conflict;
            break;
        case Heard::OneReply:
            result.repliedAddress = answer.address;
            result.keyModeCode = answer.keyModeCode;
            // A clean reply carrying 0x07 while 0x05 was asked gives OtherAddress, with
            // repliedAddress 07.
            result.verdict = answer.address == address ? Verdict::Found : Verdict::OtherAddress;
            break;
    }
    return result;
}

std::string verdictText(Verdict verdict) {
    switch (verdict) {
        case Verdict::Found:
            return "\xd5\xfd\xb3\xa3";  // 正常
        case Verdict::Conflict:
            return "\xb5\xd8\xd6\xb7\xb3\xe5\xcd\xbb";  // 地址冲突
        case Verdict::OtherAddress:
            return "\xb5\xd8\xd6\xb7\xb2\xbb\xb7\xfb";  // 地址不符
        case Verdict::Silent:
            break;
    }
    return {};
}

std::string keyModeText(const AddressResult& result) {
    if (result.verdict != Verdict::Found && result.verdict != Verdict::OtherAddress) return {};
    // The code passes through addressText to become the two-digit text the mode table is looked up
    // by, e.g. 3 gives "03"; a code with no mode gives empty text.
    const KeyMode* mode = keyModeByCode(addressText(result.keyModeCode));
    return mode ? std::string(mode->itemText) : std::string();
}

std::string addressText(std::uint8_t address) {
    const std::string cell = HexCodec::byteToHexCell(address);
    // byteToHexCell ends in a space; keeping the first two characters drops it, so 0x0A gives
    // "0A".
    return cell.substr(0, 2);
}

std::string csvText(std::vector<AddressResult> results) {
    // The sort works on a copy and keeps input order among equal addresses; results for 0x10 then
    // 0x02 come out as 02 then 10.
    std::stable_sort(
        results.begin(), results.end(),
        [](const AddressResult& a, const AddressResult& b) { return a.address < b.address; });
    std::string csv = std::string(kCsvHeader) + kCsvLineEnd;
    for (const AddressResult& r : results) {
        // Silent results are skipped, so a scan where nothing answered yields only the header
        // line.
        if (r.verdict == Verdict::Silent) continue;
        csv += addressText(r.address) + ',' + keyModeText(r) + ',' + verdictText(r.verdict) +
               kCsvLineEnd;
    }
    return csv;
}

}  // namespace protocol::BusScan
