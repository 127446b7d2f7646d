#pragma once
// The two texts of the status line for the port.

#include <QString>

class SerialPortObject;

// "状态：串口号:3,波特率:9600,数据位:8,停止位:1,奇偶效验:假", read back from the port object.
QString openStatusText(const SerialPortObject& port);

// "状态：串口未打开..."
QString closedStatusText();
