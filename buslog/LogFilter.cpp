/*
 * Filters the rows of a LogTableModel by reading each entry straight from the model by its source
 * row. The filter is re-run only when the direction or the trimmed text actually changes.
 */
#include "LogFilter.h"

#include "EntryText.h"
#include "LogTableModel.h"

namespace buslog {

LogFilter::LogFilter(LogTableModel& log, QObject* parent)
    : QSortFilterProxyModel(parent), log_(log) {
    setSourceModel(&log);
}

void LogFilter::setDirection(std::optional<Direction> direction) {
    if (direction == direction_) return;
    direction_ = direction;
    invalidateRowsFilter();
}

void LogFilter::setText(const QString& text) {
    const QString wanted = text.trimmed();
    // Blanks around the text are dropped before comparing, so a text that differs only in blanks
    // does not re-filter.
    if (wanted == text_) return;
    text_ = wanted;
    invalidateRowsFilter();
}

bool LogFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const Entry& entry = log_.entry(sourceRow);
    if (direction_ && entry.direction != *direction_) return false;
    if (text_.isEmpty()) return true;
    // The bytes are matched as their hex text, blanks included: "FD 66" is found, "fd66" is not.
    return bytesText(entry.bytes).contains(text_, Qt::CaseInsensitive) ||
           meaningText(entry).contains(text_, Qt::CaseInsensitive);
}

}  // namespace buslog
