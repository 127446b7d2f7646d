/*
 * Keeps the newest entries in an EntryRing and tells views about each change with Qt's remove,
 * insert and reset brackets. While paused, batches gather in held_ and reach show() in one go when
 * the pause ends. countsChanged follows every change in the rows or in the held count.
 */
#include "LogTableModel.h"

#include <iterator>
#include <utility>

#include "EntryText.h"

namespace buslog {

LogTableModel::LogTableModel(std::size_t capacity, QObject* parent)
    : QAbstractTableModel(parent), ring_(capacity) {}

void LogTableModel::append(Entries entries) {
    if (entries.empty()) return;
    if (!paused_) {
        show(std::move(entries));
        return;
    }
    held_.insert(held_.end(), std::make_move_iterator(entries.begin()),
                 std::make_move_iterator(entries.end()));
    // What the ring cannot hold would be pushed out at once when shown.
    if (held_.size() > 2 * ring_.capacity()) {
        // Held entries may grow to twice the ring before being cut back to the newest capacity():
        // with capacity 100000, held_ reaching 200001 keeps its last 100000.
        held_.erase(held_.begin(), held_.end() - static_cast<long>(ring_.capacity()));
    }
    emit countsChanged();
}

void LogTableModel::show(Entries entries) {
    // Rows are removed before the insert, so the insert's row numbers count from the shrunk ring.
    // With capacity 10, 8 held and 5 new: out is 3, rows 0 to 2 go, then rows 5 to 9 come in.
    const std::size_t out = ring_.overflowFor(entries.size());
    if (out > 0) {
        beginRemoveRows(QModelIndex(), 0, static_cast<int>(out) - 1);
        ring_.dropOldest(out);
        endRemoveRows();
    }
    const int first = static_cast<int>(ring_.size());
    // Clipped to capacity, as append keeps only the newest capacity() entries. Callers never pass
    // an empty batch, so count is at least 1.
    const int count = static_cast<int>(std::min(entries.size(), ring_.capacity()));
    beginInsertRows(QModelIndex(), first, first + count - 1);
    ring_.append(std::move(entries));
    endInsertRows();
    emit countsChanged();
}

void LogTableModel::clear() {
    beginResetModel();
    ring_.clear();
    held_.clear();
    endResetModel();
    emit countsChanged();
}

void LogTableModel::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // exchange leaves held_ empty before show takes the entries.
    if (!paused_ && !held_.empty()) show(std::exchange(held_, Entries()));
    emit countsChanged();
}

int LogTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ring_.size());
}

int LogTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LogTableModel::data(const QModelIndex& index, int role) const {
    // Only the display role is answered; any other role, or a row beyond the ring, gives an empty
    // QVariant.
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) return {};
    const Entry& e = entry(index.row());
    switch (index.column()) {
        case TimeColumn:
            return timeText(e);
        case GapColumn:
            return gapText(e);
        case DirectionColumn:
            return directionText(e.direction);
        case BytesColumn:
            return bytesText(e.bytes);
        case MeaningColumn:
            return meaningText(e);
        default:
            return {};
    }
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // value() gives an empty string for a section outside the five titles.
    return columnTitles().value(section);
}

}  // namespace buslog
