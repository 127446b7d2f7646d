#pragma once
// Site files as the tests of the bus log need them, in the GBK bytes a file
// holds.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "GbkCodec.h"

// A site file of one panel per name (UTF-8), all on 1号总线 at address
// (default 05, 06, ... by their order), each with row 7 learnt as key 2,
// 单击 and data.
inline QByteArray siteFile(const QStringList& names, const QString& data,
                           const QString& address = QString()) {
    QString text = QStringLiteral("[现场]\r\n名称=测试楼\r\n");
    for (int p = 0; p < names.size(); ++p) {
        const QString at =
            address.isEmpty() ? QStringLiteral("%1").arg(5 + p, 2, 10, QLatin1Char('0')) : address;
        text += QStringLiteral("[面板%1]\r\n名称=%2\r\n总线=1号总线\r\n地址=%3\r\n")
                    .arg(p + 1)
                    .arg(names[p], at);
        const QList<QPair<QString, QString>> rowKeys = {{QStringLiteral("数据"), data},
                                                        {QStringLiteral("按键框"), "2"},
                                                        {QStringLiteral("按键状态框"), "2"}};
        for (const auto& [key, value] : rowKeys) {
            for (int r = 1; r <= 48; ++r) {
                text += QStringLiteral("%1%2=%3\r\n")
                            .arg(key)
                            .arg(r, 2, 10, QLatin1Char('0'))
                            .arg(r == 7 ? value : QString());
            }
        }
    }
    return QByteArray::fromStdString(Gbk::fromQString(text));
}

// Writes the bytes as 测试楼.mbsite into the folder; its path, empty when it
// cannot be written.
inline QString writeSiteFile(const QString& folder, const QByteArray& bytes) {
    const QString path = QDir(folder).filePath(QStringLiteral("测试楼.mbsite"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
}
