#include "FrameNames.h"

#include <iterator>
#include <map>
#include <string_view>

#include "FrameCatalogue.h"
#include "KeyMode.h"
#include "PanelInfoReply.h"

namespace protocol::FrameNames {

namespace {

namespace fc = FrameCatalogue;

// GBK words; the readable text stands beside each. Kept apart, so that no
// hex escape runs into the characters after it.
constexpr std::string_view kEnterConfig = "\xbd\xf8\xc8\xeb\xc5\xe4\xd6\xc3";  // 进入配置
constexpr std::string_view kExitConfig = "\xcd\xcb\xb3\xf6\xc5\xe4\xd6\xc3";   // 退出配置
constexpr std::string_view kSetAddress = "\xc9\xe8\xd6\xc3\xb5\xd8\xd6\xb7";   // 设置地址
constexpr std::string_view kLearnEntry = "\xd1\xa7\xcf\xb0\xcc\xf5\xc4\xbf";   // 学习条目
constexpr std::string_view kRow = "\xd0\xd0";                                  // 行
constexpr std::string_view kKey = "\xb0\xb4\xbc\xfc";                          // 按键
constexpr std::string_view kBaudRate = "\xb2\xa8\xcc\xd8\xc2\xca";             // 波特率
constexpr std::string_view kReadInfo = "\xb6\xc1\xc8\xa1\xd0\xc5\xcf\xa2";     // 读取信息
constexpr std::string_view kSetMode = "\xc9\xe8\xd6\xc3\xc4\xa3\xca\xbd";      // 设置模式
constexpr std::string_view kKeyCount = "\xb0\xb4\xbc\xfc\xca\xfd";             // 按键数
constexpr std::string_view kDataInterval =
    "\xb6\xe0\xca\xfd\xbe\xdd\xbc\xe4\xb8\xf4";                                // 多数据间隔
constexpr std::string_view kDoubleClick = "\xcb\xab\xbb\xf7\xb3\xa3\xca\xfd";  // 双击常数
constexpr std::string_view kErase = "\xb2\xc1\xb3\xfd";                        // 擦除
constexpr std::string_view kWriteBegin = "\xd0\xb4\xc8\xeb\xbf\xaa\xca\xbc";   // 写入开始
constexpr std::string_view kWriteEnd = "\xd0\xb4\xc8\xeb\xbd\xe1\xca\xf8";     // 写入结束
constexpr std::string_view kUnknownFrame = "\xce\xb4\xd6\xaa\xd6\xa1";         // 未知帧
constexpr std::string_view kPanel = "\xc3\xe6\xb0\xe5";                        // 面板
constexpr std::string_view kUnknownMode = "\xce\xb4\xd6\xaa\xc4\xa3\xca\xbd";  // 未知模式

// The key counts in the order of KeyCountFrame's index: 二键, 三键, 四键.
constexpr std::string_view kKeyCounts[] = {"\xb6\xfe\xbc\xfc", "\xc8\xfd\xbc\xfc",
                                           "\xcb\xc4\xbc\xfc"};
constexpr std::string_view kRates[] = {"9600", "19200", "38400", "115200"};
// The actions of a learning row by their index: 关, 开, 单击, 双击, 长按.
constexpr std::string_view kActions[] = {"\xb9\xd8", "\xbf\xaa", "\xb5\xa5\xbb\xf7",
                                         "\xcb\xab\xbb\xf7", "\xb3\xa4\xb0\xb4"};

constexpr int kRows = 48;
constexpr int kKeys = 4;

std::string words(std::string_view name, std::string_view value = {}) {
    std::string text(name);
    if (!value.empty()) text.append(" ").append(value);
    return text;
}

std::string hexDigits(int value) { return HexCodec::rowNumberToHex(value); }

std::string hexDigits(const std::uint8_t* bytes, std::size_t size) {
    std::string digits;
    for (std::size_t i = 0; i < size; ++i) digits += hexDigits(bytes[i]);
    return digits;
}

// Every frame of a fixed form the catalogue builds, from its own builders and
// texts, with its name: about 1,300 frames.
std::map<Bytes, std::string> buildNamedFrames() {
    std::map<Bytes, std::string> named;
    const auto add = [&named](std::string_view text, std::string name) {
        named.emplace(HexCodec::hexTextToBytes(text), std::move(name));
    };
    add(fc::ReadInfoFrame, words(kReadInfo));
    add(fc::EraseFrame, words(kErase));
    add(fc::WriteBeginFrame, words(kWriteBegin));
    add(fc::WriteEndFrame, words(kWriteEnd));
    for (int value = 0; value <= 0xFF; ++value) {
        const std::string digits = hexDigits(value);
        // The catalogue gives address 00 as the short form; it never builds
        // a configuration-state frame that carries 00 after its CF.
        add(fc::EnterConfigFrame(digits), words(kEnterConfig, digits));
        add(fc::ExitConfigFrame(digits), words(kExitConfig, digits));
        add(fc::SetAddressFrame(digits), words(kSetAddress, digits));
        add(fc::DataIntervalFrame(digits), words(kDataInterval, digits));
        add(fc::DoubleClickFrame(digits), words(kDoubleClick, digits));
    }
    for (std::size_t i = 0; i < std::size(kRates); ++i) {
        if (const auto frame = fc::BaudRateFrame(static_cast<int>(i)))
            add(*frame, words(kBaudRate, kRates[i]));
    }
    for (std::size_t i = 0; i < std::size(kKeyCounts); ++i) {
        if (const auto frame = fc::KeyCountFrame(static_cast<int>(i)))
            add(*frame, words(kKeyCount, kKeyCounts[i]));
    }
    for (const KeyMode& mode : keyModes()) add(mode.setModeFrame, words(kSetMode, mode.itemText));
    return named;
}

// FD CF, the row 01..30 (1 to 48), the key 1..4 and action 0..4 as the two
// digits of one byte, then at most 29 data bytes.
std::string learnEntryName(const Bytes& frame) {
    if (frame.size() < 4 || frame.size() > 4 + HexCodec::kMaxDataTextLength / 2) return {};
    if (frame[0] != 0xFD || frame[1] != 0xCF) return {};
    const int row = frame[2];
    const int key = frame[3] >> 4;
    const int action = frame[3] & 0x0F;
    if (row < 1 || row > kRows || key < 1 || key > kKeys || action > 4) return {};
    std::string name = words(kLearnEntry, rowWords(row, key, action));
    if (frame.size() > 4) name.append(" ").append(hexDigits(frame.data() + 4, frame.size() - 4));
    return name;
}

}  // namespace

std::string nameOf(const Bytes& frame) {
    static const std::map<Bytes, std::string> named = buildNamedFrames();
    if (const auto found = named.find(frame); found != named.end()) return found->second;
    if (std::string name = learnEntryName(frame); !name.empty()) return name;
    return std::string(kUnknownFrame);
}

std::string rowWords(int row, int key, int action) {
    std::string text(kRow);
    if (row < 10) text.append("0");
    text.append(std::to_string(row));
    text.append(" ").append(kKey).append(std::to_string(key));
    text.append(" ");
    if (action >= 0 && action < static_cast<int>(std::size(kActions))) {
        text.append(kActions[action]);
    } else {
        text.append(std::to_string(action));
    }
    return text;
}

std::string replyMeaning(const Bytes& frame) {
    // Every frame received goes past here: most are no reply and need no text.
    if (frame.size() != 4) return {};
    const auto reply = decodePanelInfoReply(HexCodec::bytesToHexCells(frame.data(), frame.size()));
    if (!reply) return {};
    std::string text = words(kPanel, reply->address);
    if (reply->mode) return words(text, reply->mode->itemText);
    return words(words(text, kUnknownMode), reply->code);
}

}  // namespace protocol::FrameNames
