#pragma once
// The bus log as a table: 时间, 间隔 ms, 方向, 字节, 含义, one row per entry,
// oldest first, over a ring of the newest entries. Paused, it takes no rows
// in but keeps what comes (as many as the ring holds) and shows it all when
// it goes on.

#include <QAbstractTableModel>

#include "EntryRing.h"

namespace buslog {

class LogTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TimeColumn, GapColumn, DirectionColumn, BytesColumn, MeaningColumn, ColumnCount };

    explicit LogTableModel(std::size_t capacity = EntryRing::kDefaultCapacity,
                           QObject* parent = nullptr);

    // The log's batches.
    void append(Entries entries);
    // Forgets every entry, those held back by a pause too.
    void clear();
    void setPaused(bool paused);
    bool isPaused() const { return paused_; }
    // Entries that came during the pause and wait to be shown.
    std::size_t heldBack() const { return held_.size(); }

    const EntryRing& entries() const { return ring_; }
    const Entry& entry(int row) const { return ring_[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // Rows came or went, or the pause changed what is held back.
    void countsChanged();

private:
    void show(Entries entries);

    EntryRing ring_;
    Entries held_;
    bool paused_ = false;
};

}  // namespace buslog
