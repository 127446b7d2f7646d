/*
 * Builds the port's status-line texts: the open settings, the closed line, and the closed line
 * with the failed device and its reason.
 */
#include "PortStatusText.h"

#include "PortOpenFailure.h"
#include "PortSettings.h"

namespace {

QString stopBitsText(StopBits stopBits) {
    switch (stopBits) {
        case StopBits::One:
            break;
        case StopBits::OneAndHalf:
            return QStringLiteral("1.5");
        case StopBits::Two:
            return QStringLiteral("2");
    }
    // One stop bit breaks out of the switch and reaches this return, as would any other value.
    return QStringLiteral("1");
}

}  // namespace

QString openStatusText(const PortSettings& settings) {
    return QStringLiteral("状态：串口号:%1,波特率:%2,数据位:%3,停止位:%4,奇偶效验:%5")
        .arg(settings.number)
        .arg(settings.rate)
        .arg(settings.dataBits)
        .arg(stopBitsText(settings.stopBits))
        .arg(settings.parity == Parity::None ? QStringLiteral("假") : QStringLiteral("真"));
}

QString closedStatusText() { return QStringLiteral("状态：串口未打开..."); }

QString failedStatusText(const PortOpenFailure& failure) {
    // A failure whose reason is None falls back to the plain closed text, so no empty brackets
    // appear.
    if (failure.reason == PortOpenFailure::Reason::None) return closedStatusText();
    return closedStatusText() +
           QStringLiteral("（%1：%2）").arg(failure.device, failure.reasonText());
}
