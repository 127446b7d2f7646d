#include "LogRowDelegate.h"

#include <QPainter>

#include "LogTableModel.h"

namespace {

constexpr int kMargin = 3;
// "FF ": a hex cell and its blank.
constexpr int kCellChars = 3;

// The hex cells that fit into width, with "…" when some are left out.
QString fittingCells(const QString& cells, const QFontMetrics& metrics, int width) {
    // Digits and A-F are of nearly one width; the widest decides.
    const int cell = metrics.horizontalAdvance(QStringLiteral("DD "));
    const int fit = std::max(0, width / std::max(cell, 1));
    if (cells.size() <= fit * kCellChars) return cells;
    return cells.left(std::max(0, fit - 1) * kCellChars) + QChar(0x2026);
}

}  // namespace

LogRowDelegate::LogRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void LogRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
    const QRect room = option.rect.adjusted(kMargin, 0, -kMargin, 0);
    QString text = index.data().toString();
    if (index.column() == buslog::LogTableModel::BytesColumn) {
        text = fittingCells(text, option.fontMetrics, room.width());
    } else {
        text = option.fontMetrics.elidedText(text, Qt::ElideRight, room.width());
    }
    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}
