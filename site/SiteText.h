#pragma once
// The site file's text: an INI-form GBK file in the family of the
// configuration files, read and written with the same INI code and rules.
//
//   [现场]
//   名称=<the site's name>
//   [面板1]
//   名称=3层 302 门口
//   总线=1号总线
//   地址=05              two hex digits; 01..FE to be built
//   按键模式=固定AB码     a mode's name as 组合框1 lists it
//   按键数=4             2, 3 or 4
//   波特率=9600          9600, 19200, 38400 or 115200
//   多数据间隔=1E        two hex digits 00..FE
//   双击常数=46          two hex digits 00..FE
//   数据01=... 按键框01=... 按键状态框01=...   the configuration file's 144 learning keys
//   写入时间=...          the record (Record.h), only the fields that hold something
//
// A setting that is missing or empty is not planned. Panels are the sections
// 面板<n> (n from 1, no leading zero), taken in the order of n and written
// back as 面板1, 面板2, ... Keys and sections the tool does not know are kept,
// in order; comment lines, lines that are no key and sections without a key
// are not. The file is written whole: the site value carries everything it
// keeps.

#include <optional>
#include <string>

#include "Site.h"

namespace site {

// A site file that cannot be used: where (the section and key as the file
// names them; either may be empty) and why. GBK.
struct FileProblem {
    std::string section;
    std::string key;
    std::string value;  // as read, for a value that is refused
    std::string reason;
};

// "[面板3] 地址=5G：应为两位十六进制数，01 到 FE" (GBK); a long value is cut.
std::string describe(const FileProblem& problem);

struct SiteRead {
    Site site;
    std::optional<FileProblem> problem;  // when set, site is not to be used
};

// No more panels than this in one site file.
inline constexpr int kMaxPanels = 1000;

SiteRead parseSite(std::string bytes);
std::string siteBytes(const Site& site);

// The section's name of the panel at index i (0-based): 面板<i+1>, GBK.
std::string panelSection(std::size_t index);

}  // namespace site
