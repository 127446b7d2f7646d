#pragma once
// Creates the controls of the layout table inside the window's client area,
// each with its name, place, texts, items and selection.

#include <vector>

#include "WindowControls.h"
#include "WindowLayout.h"

class QWidget;

// Builds the table and hands back the window's controls by what they are for.
WindowControls buildControls(QWidget* clientArea, const std::vector<ControlRow>& layout);
