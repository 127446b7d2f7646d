#include "PortNumberRule.h"

QString devicePathForPort(int number, const QString& /*portsFolder*/) {
    if (number < 1) return {};
    return QStringLiteral("\\\\.\\COM%1").arg(number);
}

QString portNumberToolTip() { return QStringLiteral("串口号 n 打开 COMn。"); }
