#include "ScanCsv.h"

#include <QSaveFile>

#include "GbkCodec.h"

namespace scan {

QByteArray csvUtf8(const std::vector<protocol::BusScan::AddressResult>& results,
                   ByteOrderMark mark) {
    QByteArray out = mark == ByteOrderMark::With ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    out += Gbk::toQString(protocol::BusScan::csvText(results)).toUtf8();
    return out;
}

QString exportCsv(const std::vector<protocol::BusScan::AddressResult>& results,
                  const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    file.write(csvUtf8(results, ByteOrderMark::With));
    if (!file.commit()) return file.errorString();
    return {};
}

}  // namespace scan
