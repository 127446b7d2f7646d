#pragma once
// Draws the cells of the bus log's table (表格3) with the painter alone, not
// through the style's item machinery: at 115200 baud every row on screen is
// new at every refresh, and the style's text layout of each cell would cost
// more than everything else the log does. Selected rows are highlighted, the
// text stands left and centred in its cell, and only as many hex cells as the
// column shows are laid out at all.

#include <QStyledItemDelegate>

class LogRowDelegate : public QStyledItemDelegate {
public:
    explicit LogRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
