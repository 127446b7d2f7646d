#pragma once
// Bytes written as spaced hex ("FD 66 CF"), so that expected frames in test
// tables stay readable.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> hexBytes(const char* spaced) {
    const QByteArray raw = QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
    return {raw.begin(), raw.end()};
}

inline std::vector<std::uint8_t> hexBytes(const QString& spaced) {
    return hexBytes(spaced.toLatin1().constData());
}

inline QString spacedHex(const std::vector<std::uint8_t>& bytes) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<qsizetype>(bytes.size()))
                                   .toHex(' ')
                                   .toUpper());
}
