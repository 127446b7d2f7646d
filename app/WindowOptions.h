#pragma once
// The window's look and place on the screen, and the one option the user can
// change: keeping the window above all others.

class QWidget;

namespace WindowOptions {

// Keeps window above other windows, or returns it to the normal order. The
// window stays where it is and stays visible.
void setAlwaysOnTop(QWidget& window, bool on);

// Centres window on its screen (the primary one before it is shown), keeping
// the top-left corner on the screen when the window is larger than it.
void centreOnScreen(QWidget& window);

// Fusion, the same on every system, with olive-green highlights.
void applyOliveLook();

}  // namespace WindowOptions
