#include "ConfigSteps.h"

#include <QWidget>

#include "DataFolder.h"
#include "ProgramValues.h"

ConfigSteps::ConfigSteps(ProgramValues& values, QWidget& window)
    : values_(values), window_(window) {}

void ConfigSteps::autoloadConfig() {
    // Only a window that still shows its bare title loads the autosave file.
    if (window_.windowTitle() != values_.baseTitle) return;
    values_.currentConfigPath = DataFolder::autosavePath();
    loadConfig();
    updateCaption();
}

void ConfigSteps::autosaveConfig() {
    values_.currentConfigPath = DataFolder::autosavePath();
    saveConfig();
}

void ConfigSteps::updateCaption() {
    // Qt reads "[*]" in a title as the modified-document mark and drops it;
    // doubled, it is shown once, so a path holding it is shown as it is.
    QString caption = values_.baseTitle + values_.currentConfigPath;
    caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    window_.setWindowTitle(caption);
}

void ConfigSteps::loadConfig() {}

void ConfigSteps::saveConfig() {}
