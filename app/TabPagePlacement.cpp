/*
 * Keeps a list of controls whose places are given in tab-control coordinates. It applies each
 * place at once and applies them all again whenever the tab control's page stack moves or changes
 * size.
 */
#include "TabPagePlacement.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTabWidget>

TabPagePlacement::TabPagePlacement(QTabWidget* tabs)
    : QObject(tabs),
      tabs_(tabs),
      pages_(tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // Every QTabWidget keeps its pages in one stacked widget of its own.
    if (!pages_) qFatal("a tab control without its page stack");
    pages_->installEventFilter(this);
}

void TabPagePlacement::place(QWidget* child, const QRect& inTabControl) {
    placed_.emplace_back(child, inTabControl);
    placeOne(child, inTabControl);
}

void TabPagePlacement::placeOne(QWidget* child, const QRect& inTabControl) const {
    // The page's origin in tab-control coordinates is subtracted: with the page at (4, 24), a
    // place at (10, 30) becomes (6, 6) on the page.
    const QPoint pageOrigin = child->parentWidget()->mapTo(tabs_, QPoint(0, 0));
    child->setGeometry(inTabControl.translated(-pageOrigin));
}

bool TabPagePlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pages_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        placeAll();
    }
    return QObject::eventFilter(watched, event);
}

void TabPagePlacement::placeAll() {
    for (const auto& [child, rect] : placed_) {
        // Children already destroyed are skipped through their QPointer.
        if (child) placeOne(child, rect);
    }
}
