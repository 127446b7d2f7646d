#include "SiteText.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "ConfigFile.h"
#include "GbkCodec.h"
#include "IniProfile.h"
#include "SiteKeys.h"

namespace site {

namespace {

// A refused value is shown up to this many bytes.
constexpr std::size_t kShownValueBytes = 32;
constexpr std::size_t kMaxPanelDigits = 4;

bool isLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

// Cut to at most `limit` bytes without splitting a two-byte character.
std::string shortened(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t width = isLeadByte(text[end]) && end + 1 < text.size() ? 2 : 1;
        if (end + width > limit) break;
        end += width;
    }
    return text.substr(0, end) + Gbk::fromUtf8("…");
}

// A name whose last byte is the first half of a GBK character: the INI code
// reads it from "[name ]", but written as "[name]" the ']' would become the
// character's second half.
bool endsInHalfCharacter(const std::string& name) {
    std::size_t at = 0;
    while (at < name.size()) {
        if (isLeadByte(name[at]) && at + 1 == name.size()) return true;
        at += isLeadByte(name[at]) ? 2 : 1;
    }
    return false;
}

// A value as the file keeps it once written: the INI code writes a value up to
// its first CR, so a value read with a lone CR inside is taken up to there
// (without the blanks before it), as the next reading would see it.
std::string valueOf(const IniDocument& document, const std::string& section,
                    const std::string& key) {
    std::string value = document.value(section, key);
    const std::size_t cr = value.find('\r');
    if (cr == std::string::npos) return value;
    value.resize(cr);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    return value;
}

// The n of a section 面板<n>: decimal digits without a leading zero.
std::optional<int> panelNumber(const std::string& section) {
    const std::string& prefix = keys::panelPrefix();
    if (section.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string digits = section.substr(prefix.size());
    if (digits.empty() || digits.size() > kMaxPanelDigits || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoi(digits);
}

// Every key a panel's section holds for the tool.
const std::unordered_set<std::string>& panelKeys() {
    static const std::unordered_set<std::string> known = [] {
        std::unordered_set<std::string> names{keys::name(), keys::bus()};
        for (const auto& k : keys::settingKeys()) names.insert(k.key);
        for (const ConfigEntry& entry : learningEntries()) names.insert(entry.key);
        for (const RecordKey& k : recordKeys()) names.insert(k.key);
        return names;
    }();
    return known;
}

ForeignKeys foreignKeys(const IniDocument& document, const std::string& section,
                        const std::unordered_set<std::string>& known) {
    ForeignKeys kept;
    for (std::string& key : document.keyNames(section)) {
        if (known.count(key)) continue;
        std::string value = valueOf(document, section, key);
        kept.push_back({std::move(key), std::move(value)});
    }
    return kept;
}

std::optional<FileProblem> readPanel(const IniDocument& document, const std::string& section,
                                     PlannedPanel& planned) {
    planned.name = valueOf(document, section, keys::name());
    planned.bus = valueOf(document, section, keys::bus());
    for (const keys::SettingKey& k : keys::settingKeys()) {
        const std::string text = valueOf(document, section, k.key);
        if (text.empty()) continue;
        const keys::ParsedSetting parsed = keys::parseSetting(k.form, text);
        if (!parsed.value) return FileProblem{section, k.key, text, parsed.reason};
        planned.config.settings.*k.member = parsed.value;
    }
    for (const ConfigEntry& entry : learningEntries()) {
        setEntry(entry, valueOf(document, section, entry.key), planned.config);
    }
    // Indexes as the learning page's lists take them, as for a configuration file.
    planned.config.rows = panel::selectableRows(planned.config.rows);
    for (const RecordKey& k : recordKeys())
        planned.record[k.field] = valueOf(document, section, k.key);
    planned.foreignKeys = foreignKeys(document, section, panelKeys());
    return std::nullopt;
}

void setKeys(IniDocument& document, const std::string& section, const ForeignKeys& keys) {
    for (const KeyValue& kv : keys) document.setValue(section, kv.key, kv.value);
}

}  // namespace

std::string describe(const FileProblem& problem) {
    std::string text;
    if (!problem.section.empty()) text += "[" + problem.section + "]";
    if (!problem.key.empty()) {
        text += (text.empty() ? "" : " ") + problem.key;
        if (!problem.value.empty()) text += "=" + shortened(problem.value, kShownValueBytes);
    }
    if (!text.empty()) text += Gbk::fromUtf8("：");
    return text + problem.reason;
}

std::string panelSection(std::size_t index) {
    return keys::panelPrefix() + std::to_string(index + 1);
}

SiteRead parseSite(std::string bytes) {
    SiteRead read;
    const IniDocument document(std::move(bytes));
    bool hasSiteSection = false;
    std::vector<std::pair<int, std::string>> panelSections;
    for (std::string& section : document.sectionNames()) {
        if (section == keys::siteSection()) {
            hasSiteSection = true;
        } else if (const auto n = panelNumber(section)) {
            panelSections.emplace_back(*n, std::move(section));
        } else if (!endsInHalfCharacter(section)) {
            // A section that could not be written back, or that holds no key
            // (the INI code writes a section with its first key), is not kept.
            ForeignKeys kept = foreignKeys(document, section, {});
            if (!kept.empty())
                read.site.foreignSections.push_back({std::move(section), std::move(kept)});
        }
    }
    if (!hasSiteSection && panelSections.empty()) {
        read.problem =
            FileProblem{keys::siteSection(),
                        {},
                        {},
                        Gbk::fromUtf8("文件中没有这一段，也没有 [面板1] 等面板段：不是现场文件")};
        return read;
    }
    std::sort(panelSections.begin(), panelSections.end());
    if (panelSections.size() > static_cast<std::size_t>(kMaxPanels)) {
        read.problem = FileProblem{
            panelSections[kMaxPanels].second,
            {},
            {},
            Gbk::fromUtf8("一个现场最多 ") + std::to_string(kMaxPanels) + Gbk::fromUtf8(" 个面板")};
        return read;
    }
    read.site.name = valueOf(document, keys::siteSection(), keys::name());
    read.site.foreignKeys = foreignKeys(document, keys::siteSection(), {keys::name()});
    read.site.panels.resize(panelSections.size());
    for (std::size_t i = 0; i < panelSections.size(); ++i) {
        if (auto problem = readPanel(document, panelSections[i].second, read.site.panels[i])) {
            read.problem = std::move(problem);
            return read;
        }
    }
    return read;
}

std::string siteBytes(const Site& site) {
    IniDocument document;
    document.setValue(keys::siteSection(), keys::name(), site.name);
    setKeys(document, keys::siteSection(), site.foreignKeys);
    for (std::size_t i = 0; i < site.panels.size(); ++i) {
        const PlannedPanel& planned = site.panels[i];
        const std::string section = panelSection(i);
        document.setValue(section, keys::name(), planned.name);
        document.setValue(section, keys::bus(), planned.bus);
        for (const keys::SettingKey& k : keys::settingKeys()) {
            document.setValue(section, k.key,
                              keys::settingText(k.form, planned.config.settings.*k.member));
        }
        for (const ConfigEntry& entry : learningEntries()) {
            document.setValue(section, entry.key, entryText(entry, planned.config));
        }
        for (const RecordKey& k : recordKeys()) {
            if (!planned.record[k.field].empty())
                document.setValue(section, k.key, planned.record[k.field]);
        }
        setKeys(document, section, planned.foreignKeys);
    }
    for (const ForeignSection& foreign : site.foreignSections) {
        setKeys(document, foreign.name, foreign.keys);
    }
    return document.bytes();
}

}  // namespace site
