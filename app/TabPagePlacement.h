#pragma once
// Controls on a tab page are placed relative to the tab control itself, its
// row of tab captions included. Qt places a page's children relative to the
// page, whose offset inside the tab control is known only once the control has
// laid itself out (and changes with the style), so the places are kept here
// and applied again whenever the pages move or change size.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <utility>
#include <vector>

class QStackedWidget;
class QTabWidget;
class QWidget;

class TabPagePlacement : public QObject {
public:
    // Becomes a child of tabs and lives as long as it.
    explicit TabPagePlacement(QTabWidget* tabs);

    // child must already be a child of one of the tab control's pages.
    void place(QWidget* child, const QRect& inTabControl);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeAll();
    void placeOne(QWidget* child, const QRect& inTabControl) const;

    QTabWidget* tabs_;
    QStackedWidget* pages_;
    std::vector<std::pair<QPointer<QWidget>, QRect>> placed_;
};
