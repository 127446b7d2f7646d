#pragma once
// Site files written out as UTF-8 text in the tests and turned into the GBK
// bytes a file holds, and the 144 learning keys of a panel as lines.

#include <cctype>
#include <map>
#include <string>

#include "GbkCodec.h"

inline std::string gbk(const std::string& utf8) { return Gbk::fromUtf8(utf8.c_str()); }

inline std::string utf8(const std::string& gbkText) {
    return Gbk::toQString(gbkText).toStdString();
}

// The learning keys of a panel as a file holds them, in UTF-8: rows listed in
// `data` have that data, key 1 and action 2; every other row is empty.
inline std::string learningLines(const std::map<int, std::string>& data = {}) {
    const auto two = [](int r) { return std::string{char('0' + r / 10), char('0' + r % 10)}; };
    std::string lines;
    for (int r = 1; r <= 48; ++r) {
        const auto found = data.find(r);
        lines += "数据" + two(r) + "=" + (found != data.end() ? found->second : "") + "\r\n";
    }
    for (int r = 1; r <= 48; ++r)
        lines += "按键框" + two(r) + "=" + (data.count(r) ? "1" : "0") + "\r\n";
    for (int r = 1; r <= 48; ++r)
        lines += "按键状态框" + two(r) + "=" + (data.count(r) ? "2" : "0") + "\r\n";
    return lines;
}

// A table row's name as GoogleTest takes it: letters and digits, the rest '_'.
template <class Param>
std::string caseName(const Param& info) {
    std::string name = info.param.name;
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}
