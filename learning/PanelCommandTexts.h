#pragma once
// The texts of the write and erase message boxes, as GBK byte strings (the
// messages that stop a write are the write rules' own).

#include <string>

namespace PanelCommandTexts {

std::string infoCaption();      // "信息："
std::string confirmWrite();     // "确认写入"
std::string writeDone();        // "写入完成"
// "写入未完成：串口发送失败（已发送 sent/due 条，面板中的学习表可能不完整，请重新写入）"
std::string writeIncomplete(int sent, int due);
std::string confirmErase();     // "确认擦除", text and caption
std::string eraseDone();        // "完成擦除", text and caption
std::string eraseIncompleteCaption();  // "擦除未完成：串口发送失败"
// "擦除未完成：串口发送失败（擦除帧未发出，面板未被擦除）"
std::string eraseIncomplete();

}  // namespace PanelCommandTexts
