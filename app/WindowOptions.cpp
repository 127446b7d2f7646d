#include "WindowOptions.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <algorithm>

namespace WindowOptions {

namespace {
const QColor kOliveHighlight(0x8b, 0x9a, 0x5b);
}

void setAlwaysOnTop(QWidget& window, bool on) {
    const bool wasVisible = window.isVisible();
    const QPoint place = window.pos();
    // Changing a window's flags hides it, so it is shown again in its place.
    window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window.move(place);
    if (wasVisible) window.show();
}

void centreOnScreen(QWidget& window, QSize outerSize) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    QRect frame(QPoint(), outerSize);
    frame.moveCenter(available.center());
    // A window larger than the screen keeps its title bar reachable.
    frame.moveTopLeft(
        QPoint(std::max(frame.left(), available.left()), std::max(frame.top(), available.top())));
    // A top-level window's position is that of its frame.
    window.move(frame.topLeft());
}

void applyOliveLook() {
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Highlight, kOliveHighlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(palette);
}

}  // namespace WindowOptions
