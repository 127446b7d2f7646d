/*
 * Turns one log entry into the five column texts and packs them into either CSV rows or
 * tab-separated monitor lines. columns() is the one place where the field order is fixed, and both
 * csvLine and monitorLine go through it. columnTitles gives the header in that same order. CSV
 * rows are UTF-8 ending in CR LF; a whole document starts with the byte-order mark and the header
 * row.
 */
#include "EntryText.h"

#include <cstdio>

#include "GbkCodec.h"

namespace buslog {

namespace {

// Quotes only when the text holds a comma, quote, CR or LF, doubling each quote inside, so a"b
// becomes "a""b" while plain text passes unchanged.
QString csvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList columns(const Entry& entry) {
    return {timeText(entry), gapText(entry), directionText(entry.direction), bytesText(entry.bytes),
            meaningText(entry)};
}

QByteArray csvRow(const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields) quoted << csvField(field);
    return (quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
}

}  // namespace

QString timeText(const Entry& entry) {
    constexpr std::int64_t kDayMs = 24 * 3600 * 1000;
    // Folds localMs into one day even when it is negative: -1000 gives ((-1000 % 86400000) +
    // 86400000) % 86400000 = 86399000, shown as 23:59:59.000.
    const std::int64_t ms = ((entry.localMs % kDayMs) + kDayMs) % kDayMs;
    char text[16];
    // The buffer of 16 holds the 12 characters of HH:MM:SS.mmm and the terminating NUL.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", int(ms / 3600000), int(ms / 60000 % 60),
                  int(ms / 1000 % 60), int(ms % 1000));
    return QString::fromLatin1(text);
}

QString gapText(const Entry& entry) {
    if (!entry.gap) return {};
    // The gap is kept in microseconds and shown in milliseconds with one decimal: 18340 µs gives
    // 18.3.
    return QString::number(static_cast<double>(entry.gap->count()) / 1000.0, 'f', 1);
}

QString directionText(Direction direction) {
    return direction == Direction::Sent ? QStringLiteral("发") : QStringLiteral("收");
}

QString bytesText(const protocol::Bytes& bytes) {
    // fromRawData wraps the bytes without copying, so raw lives only as long as bytes; toHex(' ')
    // puts one blank between cells before they are upper-cased.
    const QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<qsizetype>(bytes.size()));
    return QString::fromLatin1(raw.toHex(' ').toUpper());
}

QString meaningText(const Entry& entry) {
    // An empty meaning stays empty without going through the GBK codec.
    return entry.meaning.empty() ? QString() : Gbk::toQString(entry.meaning);
}

QStringList columnTitles() {
    return {QStringLiteral("时间"), QStringLiteral("间隔 ms"), QStringLiteral("方向"),
            QStringLiteral("字节"), QStringLiteral("含义")};
}

QByteArray byteOrderMark() { return QByteArrayLiteral("\xEF\xBB\xBF"); }

QByteArray csvHeader() { return csvRow(columnTitles()); }

QByteArray csvLine(const Entry& entry) { return csvRow(columns(entry)); }

QByteArray csvDocument(const std::vector<const Entry*>& entries) {
    // Entries follow in the order of the pointers given; each pointer is dereferenced, so none may
    // be null.
    QByteArray document = byteOrderMark() + csvHeader();
    for (const Entry* entry : entries) document += csvLine(*entry);
    return document;
}

QByteArray monitorLine(const Entry& entry) {
    QStringList fields = columns(entry);
    // A site's names may hold a tab: one line per frame, five columns each.
    for (QString& field : fields) {
        for (const QChar breaking : {QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')})
            field.replace(breaking, QLatin1Char(' '));
    }
    return (fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8();
}

}  // namespace buslog
