#pragma once
// An entry of the bus log as text, one way for the page, its export, the log
// files and the command line: the columns 时间, 间隔 ms, 方向, 字节, 含义.
//
//   10:42:05.123,18.3,发,FD 66 66 66 66 AA AA AA CF 05,进入配置 05
//
// CSV is UTF-8 with lines ending in CR LF (fields quoted only where they hold
// a comma, a quote or a line break); a file starts with a UTF-8 byte-order
// mark, so that a spreadsheet program on a Chinese desktop does not take it
// for GBK. The command line's lines are tab-separated, UTF-8, ending in LF.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "LogEntry.h"

namespace buslog {

// "10:42:05.123", the local time of day.
QString timeText(const Entry& entry);
// Milliseconds with one decimal, "18.3"; empty for the first entry of an opening.
QString gapText(const Entry& entry);
// "发" or "收".
QString directionText(Direction direction);
// Upper-case hex cells separated by single blanks: "FD 66 CF".
QString bytesText(const protocol::Bytes& bytes);
QString meaningText(const Entry& entry);

// 时间, 间隔 ms, 方向, 字节, 含义.
QStringList columnTitles();

QByteArray byteOrderMark();
// The header line, then one line per entry.
QByteArray csvHeader();
QByteArray csvLine(const Entry& entry);
// The header and every entry's line after the byte-order mark: a file.
QByteArray csvDocument(const std::vector<const Entry*>& entries);

// The entry's columns separated by tabs, ending in LF.
QByteArray monitorLine(const Entry& entry);

}  // namespace buslog
