#pragma once
// Which configuration file the window is read from and written to: the
// autosave file at start and at exit, a file picked in the dialog by
// "打开文件" or named by "另存文件", and the caption that names the file in use.
// The window's configuration is reached only through the two functions it
// gives: collect (the panel's configuration as it stands) and apply (a
// configuration read from a file); its dialog, boxes and caption through ui.

#include <QString>
#include <functional>

#include "ConfigFile.h"
#include "ConfigUi.h"

class ConfigSteps {
public:
    using Collect = std::function<panel::PanelConfig()>;
    using Apply = std::function<void(const panel::PanelConfig&)>;

    // baseTitle and currentConfigPath are the program's values, which outlive
    // the window; ui outlives the steps.
    ConfigSteps(const QString& baseTitle, QString& currentConfigPath, ConfigUi& ui, Collect collect,
                Apply apply);

    // At start: the autosave file becomes the file in use and is loaded.
    void autoloadConfig();
    // After autoloadConfig(): empty, or a line for the status line saying that
    // the autosave file cannot take the window at exit, and why.
    const QString& autosaveWarning() const { return autosaveWarning_; }
    // "打开文件": a file picked in the dialog becomes the file in use and is loaded.
    void openConfig();
    // "另存文件": the window is saved into the file named in the dialog, which
    // then becomes the file in use.
    void saveConfigAs();
    // At exit: the window is saved into the autosave file, whatever file was
    // in use before. The caption stays as it is. When that fails, one box
    // says so and offers "另存文件" (OK) or letting the settings go (Cancel).
    void autosaveConfig();
    // The caption becomes baseTitle followed by the path of the file in use.
    void updateCaption();

private:
    // Read the window from, and write it into, the file named by
    // currentConfigPath.
    void loadConfig();
    bool saveConfig();

    const QString& baseTitle_;
    QString& currentConfigPath_;
    ConfigUi& ui_;
    Collect collect_;
    Apply apply_;
    QString autosaveWarning_;
};
