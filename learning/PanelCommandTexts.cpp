/*
 * Builds the texts of the write and erase boxes, converting UTF-8 literals to GBK on every call.
 */
#include "PanelCommandTexts.h"

#include "GbkCodec.h"

namespace PanelCommandTexts {

std::string infoCaption() { return Gbk::fromUtf8("信息："); }
std::string confirmWrite() { return Gbk::fromUtf8("确认写入"); }
std::string writeDone() { return Gbk::fromUtf8("写入完成"); }
// The counts are ASCII digits, which GBK encodes as the same bytes, so they join the converted
// parts as they are.
std::string writeIncomplete(int sent, int due) {
    return Gbk::fromUtf8("写入未完成：串口发送失败（已发送 ") + std::to_string(sent) + "/" +
           std::to_string(due) + Gbk::fromUtf8(" 条，面板中的学习表可能不完整，请重新写入）");
}
std::string confirmErase() { return Gbk::fromUtf8("确认擦除"); }
std::string eraseDone() { return Gbk::fromUtf8("完成擦除"); }
std::string eraseIncompleteCaption() { return Gbk::fromUtf8("擦除未完成：串口发送失败"); }
std::string eraseIncomplete() {
    return Gbk::fromUtf8("擦除未完成：串口发送失败（擦除帧未发出，面板未被擦除）");
}

}  // namespace PanelCommandTexts
