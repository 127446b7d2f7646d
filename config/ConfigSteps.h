#pragma once
// Which configuration file the window is read from and written to: the
// autosave file at start and at exit, a file picked in the dialog by
// "打开文件" or named by "另存文件", and the caption that names the file in use.
// The window's configuration is reached only through the two functions it
// gives: collect (the panel's configuration as it stands) and apply (a
// configuration read from a file); its dialog, boxes, caption and status line
// through ui. The steps keep what the file in use held when it was loaded or
// last saved, so the window's edits are never lost to it unasked.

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
    // "打开文件": a file picked in the dialog becomes the file in use and is
    // loaded. Edits not saved into the file in use are asked about first:
    // 保存 saves them there, 不保存 lets them go, 取消 opens nothing.
    void openConfig();
    // "另存文件": the window is saved into the file named in the dialog, which
    // then becomes the file in use; the status line says where.
    void saveConfigAs();
    // Whether the window differs from what the file in use held when it was
    // loaded or last saved (what a file carries: port texts and rows).
    bool hasUnsavedEdits() const;
    // At exit, before autosaveConfig(): when the file in use is not the
    // autosave file and the window differs from it, one question offers to
    // save into it.
    void offerToSaveBeforeExit();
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
    // Saves into the file in use, or says that it could not.
    bool saveIntoFileInUse();
    bool fileInUseIsAutosave() const;

    const QString& baseTitle_;
    QString& currentConfigPath_;
    ConfigUi& ui_;
    Collect collect_;
    Apply apply_;
    QString autosaveWarning_;
    // The window as the file in use held it.
    panel::PanelConfig inFile_;
};
