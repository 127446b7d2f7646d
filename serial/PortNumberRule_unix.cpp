#include "PortNumberRule.h"

#include <QDir>
#include <QFileInfo>

QString devicePathForPort(int number, const QString& portsFolder) {
    if (number < 1) return {};
    const QString link = QDir(portsFolder).filePath(QStringLiteral("COM%1").arg(number));
    // A dangling link still wins: the bus it named is gone, and failing to open
    // it is more honest than quietly opening some adapter instead.
    const QFileInfo info(link);
    if (info.exists() || info.isSymLink()) return link;
    return QStringLiteral("/dev/ttyUSB%1").arg(number - 1);
}

QString portNumberToolTip() {
    return QStringLiteral(
        "串口号 n 打开 /dev/ttyUSB(n-1)（第一个 CH340 适配器 /dev/ttyUSB0 即 1 号）。\n"
        "若数据文件夹（程序文件夹，不可写时为用户配置文件夹）的 ports 中有名为 COMn 的链接，"
        "则改为打开该链接所指的设备。");
}
