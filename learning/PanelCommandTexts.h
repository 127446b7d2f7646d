#pragma once
// The texts of the write and erase message boxes, as GBK byte strings (the
// messages that stop a write are the write rules' own).

#include <string>

namespace PanelCommandTexts {

std::string infoCaption();      // "信息："
std::string confirmWrite();     // "确认写入"
std::string writeDone();        // "写入完成"
std::string writeIncomplete();  // "写入未完成：串口发送失败"
std::string confirmErase();     // "确认擦除", text and caption
std::string eraseDone();        // "完成擦除", text and caption
std::string eraseIncomplete();  // "擦除未完成：串口发送失败", text and caption

}  // namespace PanelCommandTexts
