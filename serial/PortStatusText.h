#pragma once
// The two texts of the status line for the port.

#include <QString>

class SerialPortObject;
struct PortOpenFailure;

// "状态：串口号:3,波特率:9600,数据位:8,停止位:1,奇偶效验:假", read back from the port object.
QString openStatusText(const SerialPortObject& port);

// "状态：串口未打开..."
QString closedStatusText();

// The closed text followed by why the opening failed:
// "状态：串口未打开...（/dev/ttyUSB0：设备不存在）"; the closed text alone when
// nothing failed.
QString failedStatusText(const PortOpenFailure& failure);
