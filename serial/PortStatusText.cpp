#include "PortStatusText.h"

#include "PortOpenFailure.h"
#include "SerialPortObject.h"

QString openStatusText(const SerialPortObject& port) {
    return QStringLiteral("状态：串口号:%1,波特率:%2,数据位:%3,停止位:%4,奇偶效验:%5")
        .arg(port.portNumber())
        .arg(port.baudRate())
        .arg(port.dataBits())
        .arg(port.stopBits())
        .arg(port.parityCheck() ? QStringLiteral("真") : QStringLiteral("假"));
}

QString closedStatusText() { return QStringLiteral("状态：串口未打开..."); }

QString failedStatusText(const PortOpenFailure& failure) {
    if (failure.reason == PortOpenFailure::Reason::None) return closedStatusText();
    return closedStatusText() +
           QStringLiteral("（%1：%2）").arg(failure.device, failure.reasonText());
}
