#pragma once
// The window's look and place on the screen, and the one option the user can
// change: keeping the window above all others.

#include <QSize>

class QWidget;

namespace WindowOptions {

// Keeps window above other windows, or returns it to the normal order. The
// window stays where it is and stays visible.
void setAlwaysOnTop(QWidget& window, bool on);

// Centres window, outerSize with its frame, on its screen (the primary one
// before it is shown), keeping the top-left corner on the screen when the
// window is larger than it. Before the first show Qt does not know the frame
// yet, so the caller gives the outer size.
void centreOnScreen(QWidget& window, QSize outerSize);

// Fusion, the same on every system, with olive-green highlights.
void applyOliveLook();

}  // namespace WindowOptions
