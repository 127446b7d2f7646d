#pragma once
// Creates the controls of the layout table inside the window's client area,
// each with its name, place, texts, items and selection.

#include <vector>

#include "WindowLayout.h"

class QWidget;
class TabPagePlacement;

// Returns the placement of the tab control's pages, through which later
// controls (the learning rows) are put on a page at tab-control places.
TabPagePlacement* buildControls(QWidget* clientArea, const std::vector<ControlRow>& layout);
