#include "GbkCodePage.h"

// No system code page here: GBK comes from ICU through Qt or not at all.
namespace Gbk::CodePage {

bool available() { return false; }

std::string encode(const QString&) { return {}; }

QString decode(std::string_view) { return {}; }

}  // namespace Gbk::CodePage
