#pragma once
// The scan's CSV as it leaves the tool: UTF-8, lines ending in CR LF. The
// file that the page exports starts with a UTF-8 byte-order mark, so that a
// spreadsheet program on a Chinese desktop does not read it as GBK; standard
// output gets none, for scripts.

#include <QByteArray>
#include <QString>

#include <vector>

#include "BusScan.h"

namespace scan {

enum class ByteOrderMark { Without, With };

QByteArray csvUtf8(const std::vector<protocol::BusScan::AddressResult>& results,
                   ByteOrderMark mark);

}  // namespace scan
