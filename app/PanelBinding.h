#pragma once
// The port boxes and the six settings lists as views of the panel's
// configuration: each edit in a control is written into the value at once.
// (The learning rows are bound by LearningTable.)

#include "PanelConfig.h"
#include "WindowControls.h"

class QLineEdit;

namespace PanelBinding {

// portBox and baudBox (编辑框1, 编辑框2) edit texts, which outlives them.
void bindPortTexts(QLineEdit& portBox, QLineEdit& baudBox, panel::PortTexts& texts);
// Shows the texts; the value then holds what the boxes show.
void showPortTexts(QLineEdit& portBox, QLineEdit& baudBox, panel::PortTexts& texts,
                   const panel::PortTexts& shown);

// The lists edit settings, which outlives them, and settings takes what they
// show now. A list without a selection is a setting not planned.
void bindSettings(const PanelSettingsLists& lists, panel::PanelSettings& settings);
// Shows the settings in the lists; a setting not planned, or one a list does
// not offer, shows no selection. The bound value then holds what they show.
void showSettings(const PanelSettingsLists& lists, const panel::PanelSettings& shown);

}  // namespace PanelBinding
