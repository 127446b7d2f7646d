/*
 * Converts the scan's GBK CSV text to UTF-8, prefixed with the three-byte byte-order mark when
 * asked.
 */
#include "ScanCsv.h"

#include "GbkCodec.h"

namespace scan {

QByteArray csvUtf8(const std::vector<protocol::BusScan::AddressResult>& results,
                   ByteOrderMark mark) {
    QByteArray out = mark == ByteOrderMark::With ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    out += Gbk::toQString(protocol::BusScan::csvText(results)).toUtf8();
    return out;
}

}  // namespace scan
