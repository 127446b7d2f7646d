#pragma once
// The two texts of the status line for the port.

#include <QString>

struct PortOpenFailure;
struct PortSettings;

// "状态：串口号:3,波特率:9600,数据位:8,停止位:1,奇偶效验:假": the settings an
// open port reports; 奇偶效验 reads 真 for any parity but none.
QString openStatusText(const PortSettings& settings);

// "状态：串口未打开..."
QString closedStatusText();

// The closed text followed by why the opening failed:
// "状态：串口未打开...（/dev/ttyUSB0：设备不存在）"; the closed text alone when
// nothing failed.
QString failedStatusText(const PortOpenFailure& failure);
