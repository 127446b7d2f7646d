#pragma once
// The texts of the write and erase message boxes, as GBK byte strings.

#include <string>

namespace PanelCommandTexts {

std::string infoCaption();      // "信息："
std::string confirmWrite();     // "确认写入"
std::string writeDone();        // "写入完成"
std::string writeIncomplete();  // "写入未完成：串口发送失败"
std::string confirmErase();     // "确认擦除", text and caption
std::string eraseDone();        // "完成擦除", text and caption
std::string eraseIncomplete();  // "擦除未完成：串口发送失败", text and caption
std::string notHexPrefix();     // "请检查输入的数据是否为十六进制\r\n"
std::string tooLongPrefix();    // "请检查数据长度\r\n"
// "第<row>行未选择按键或动作，请检查\r\n": a row with data and a trigger key
// whose key or action box has no selection.
std::string noSelectionPrefix(int row);

}  // namespace PanelCommandTexts
