#pragma once
// Frames named in the technician's words (GBK), read back from the bytes that
// went over the bus: the catalogue's name of the frame and its value
// ("进入配置 05", "学习条目 行07 按键2 单击 A1B2", "波特率 9600"), and the
// panel's reply in words ("面板 01 固定AB码").

#include <string>

#include "HexCodec.h"

namespace protocol::FrameNames {

// The name of a frame the catalogue builds, from its bytes; "未知帧" for any
// bytes it never builds.
std::string nameOf(const Bytes& frame);

// A learning row's place in words: "行07 按键2 单击" for row 7 (1..48), key 2
// (1..4) and action 2 (0..4: 关, 开, 单击, 双击, 长按).
std::string rowWords(int row, int key, int action);

// A panel-information reply in words: "面板 01 固定AB码", or
// "面板 01 未知模式 07" for a code outside 00..05; empty for any other bytes.
std::string replyMeaning(const Bytes& frame);

}  // namespace protocol::FrameNames
