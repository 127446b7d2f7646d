#include "PanelCommandTexts.h"

#include "GbkCodec.h"

namespace PanelCommandTexts {

std::string infoCaption() { return Gbk::fromUtf8("信息："); }
std::string confirmWrite() { return Gbk::fromUtf8("确认写入"); }
std::string writeDone() { return Gbk::fromUtf8("写入完成"); }
std::string writeIncomplete() { return Gbk::fromUtf8("写入未完成：串口发送失败"); }
std::string confirmErase() { return Gbk::fromUtf8("确认擦除"); }
std::string eraseDone() { return Gbk::fromUtf8("完成擦除"); }
std::string eraseIncomplete() { return Gbk::fromUtf8("擦除未完成：串口发送失败"); }

}  // namespace PanelCommandTexts
