#pragma once
// The window's side of the configuration file: the two port boxes and the 48
// learning rows read into, and set from, the file's values.

#include <memory>

#include "ConfigFile.h"

class ConfigSteps;
class LearningTable;
class QLineEdit;
class QWidget;
struct ProgramValues;

namespace ConfigBinding {

ConfigValues collect(const LearningTable& rows, const QLineEdit& portBox, const QLineEdit& baudBox);

// Texts go in as they are; indexes follow the rows' index rule (above the
// last item selects the last, -1 and below select nothing).
void apply(const ConfigValues& values, LearningTable& rows, QLineEdit& portBox, QLineEdit& baudBox);

// The configuration steps of the window, bound to its controls.
std::unique_ptr<ConfigSteps> makeConfigSteps(ProgramValues& values, QWidget& window,
                                             LearningTable& rows, QLineEdit& portBox,
                                             QLineEdit& baudBox);

}  // namespace ConfigBinding
