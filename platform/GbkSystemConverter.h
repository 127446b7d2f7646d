#pragma once
// The system's own GBK converter, behind GbkText: iconv (GbkText_unix.cpp) or
// code page 936 (GbkText_win.cpp). Both convert strictly: a text that holds
// anything they cannot convert exactly fails as a whole, and GbkText then
// goes through it character by character.

#include <string>
#include <string_view>

namespace Gbk::SystemConverter {

bool available();
// True with the whole text converted into out; false when any of it cannot be.
bool decode(std::string_view gbk, std::u16string& out);
bool encode(std::u16string_view text, std::string& out);

}  // namespace Gbk::SystemConverter
