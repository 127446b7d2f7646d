/*
 * Builds the GBK names of the site file's sections and keys once, as function-local statics. It
 * also converts each of the six settings between its integer value and the text the file holds.
 * settingKeys pairs each key with a pointer to its PanelSettings member and a form, and
 * settingText and parseSetting both switch on that form. Writing and reading a setting therefore
 * go through the same table.
 */
#include "SiteKeys.h"

#include <algorithm>

#include "GbkCodec.h"
#include "KeyMode.h"
#include "Site.h"

namespace site::keys {

namespace {

// Either letter case is accepted; any other byte gives -1, which twoHexDigits refuses.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<int> twoHexDigits(const std::string& text) {
    // Exactly two digits are required, so "5" and "005" are refused; "fe" gives 254.
    if (text.size() != 2 || hexDigit(text[0]) < 0 || hexDigit(text[1]) < 0) return std::nullopt;
    return hexDigit(text[0]) * 16 + hexDigit(text[1]);
}

template <std::size_t N>
std::optional<int> oneOf(const std::array<int, N>& values, const std::string& text) {
    for (const int value : values) {
        if (text == std::to_string(value)) return value;
    }
    return std::nullopt;
}

std::string keyModeList() {
    std::string list;
    const auto& modes = protocol::keyModes();
    for (std::size_t i = 0; i < modes.size(); ++i) {
        // Joins the items with 、 and puts 或 before the last one; for three modes A, B and C the
        // list reads A、B或C.
        if (i > 0) list += Gbk::fromUtf8(i + 1 == modes.size() ? "或" : "、");
        list += modes[i].itemText;
    }
    return list;
}

}  // namespace

const std::string& siteSection() {
    static const std::string text = Gbk::fromUtf8("现场");
    return text;
}

const std::string& panelPrefix() {
    static const std::string text = Gbk::fromUtf8("面板");
    return text;
}

const std::string& name() {
    static const std::string text = Gbk::fromUtf8("名称");
    return text;
}

const std::string& bus() {
    static const std::string text = Gbk::fromUtf8("总线");
    return text;
}

const std::vector<SettingKey>& settingKeys() {
    using S = panel::PanelSettings;
    static const std::vector<SettingKey> keys = {
        {Gbk::fromUtf8("地址"), &S::address, Form::Address},
        {Gbk::fromUtf8("按键模式"), &S::keyMode, Form::KeyMode},
        {Gbk::fromUtf8("按键数"), &S::keyCount, Form::KeyCount},
        {Gbk::fromUtf8("波特率"), &S::baudRate, Form::BaudRate},
        {Gbk::fromUtf8("多数据间隔"), &S::dataInterval, Form::HexByte},
        {Gbk::fromUtf8("双击常数"), &S::doubleClick, Form::HexByte},
    };
    return keys;
}

const SettingKey& settingKey(std::optional<int> panel::PanelSettings::*member) {
    const auto& keys = settingKeys();
    // The found element is dereferenced without a check, so the member must be one of the six in
    // settingKeys.
    return *std::find_if(keys.begin(), keys.end(),
                         [member](const SettingKey& k) { return k.member == member; });
}

std::string settingText(Form form, const std::optional<int>& value) {
    // An unplanned setting is written as an empty value, which reading takes as not planned.
    if (!value) return {};
    switch (form) {
        case Form::Address:
        case Form::HexByte:
            // Address and hex-byte values both print as two upper-case hex digits.
            return hexByte(*value);
        case Form::KeyMode:
            return keyModeName(*value);
        case Form::KeyCount:
        case Form::BaudRate:
            return std::to_string(*value);
    }
    // Reached only for a Form value outside the five listed.
    return {};
}

ParsedSetting parseSetting(Form form, const std::string& text) {
    ParsedSetting parsed;
    switch (form) {
        case Form::Address:
            // Any two hex digits pass here, so 00 and FF are taken as well.
            parsed.value = twoHexDigits(text);
            if (!parsed.value) parsed.reason = Gbk::fromUtf8("应为两位十六进制数，01 到 FE");
            break;
        case Form::HexByte:
            parsed.value = twoHexDigits(text);
            // FF is refused for these bytes: "FF" parses to 255, is reset, and then gets the
            // reason. 00 stays.
            if (parsed.value == 0xFF) parsed.value.reset();
            if (!parsed.value) parsed.reason = Gbk::fromUtf8("应为两位十六进制数，00 到 FE");
            break;
        case Form::KeyMode:
            for (const protocol::KeyMode& mode : protocol::keyModes()) {
                // The item text must match byte for byte; if two modes share a text, the later one
                // wins.
                if (text == mode.itemText) parsed.value = mode.comboIndex;
            }
            if (!parsed.value) parsed.reason = Gbk::fromUtf8("应为") + keyModeList();
            break;
        case Form::KeyCount:
            parsed.value = oneOf(panel::kPanelKeyCounts, text);
            if (!parsed.value) parsed.reason = Gbk::fromUtf8("应为 2、3 或 4");
            break;
        case Form::BaudRate:
            parsed.value = oneOf(panel::kPanelBaudRates, text);
            if (!parsed.value) parsed.reason = Gbk::fromUtf8("应为 9600、19200、38400 或 115200");
            break;
    }
    return parsed;
}

}  // namespace site::keys
