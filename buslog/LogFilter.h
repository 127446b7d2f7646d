#pragma once
// Which rows of the bus log the page shows: one direction or both, and rows
// whose bytes (as hex cells) or meaning hold a text, ignoring case.

#include <QSortFilterProxyModel>

#include <optional>

#include "LogEntry.h"

namespace buslog {

class LogTableModel;

class LogFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit LogFilter(LogTableModel& log, QObject* parent = nullptr);

    // None: both directions.
    void setDirection(std::optional<Direction> direction);
    void setText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    LogTableModel& log_;
    std::optional<Direction> direction_;
    QString text_;
};

}  // namespace buslog
