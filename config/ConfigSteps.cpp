#include "ConfigSteps.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <utility>

#include "DataFolder.h"

ConfigSteps::ConfigSteps(const QString& baseTitle, QString& currentConfigPath, ConfigUi& ui,
                         Collect collect, Apply apply)
    : baseTitle_(baseTitle),
      currentConfigPath_(currentConfigPath),
      ui_(ui),
      collect_(std::move(collect)),
      apply_(std::move(apply)) {}

void ConfigSteps::autoloadConfig() {
    // Only a window that still shows its bare title loads the autosave file.
    if (ui_.caption() != baseTitle_) return;
    currentConfigPath_ = DataFolder::autosavePath();
    loadConfig();
    updateCaption();
    const ConfigFault fault = configFault(currentConfigPath_);
    if (fault != ConfigFault::None) {
        autosaveWarning_ = QStringLiteral("退出时设置不会自动保存：%1（%2）")
                               .arg(currentConfigPath_, faultText(fault));
    }
}

void ConfigSteps::openConfig() {
    if (hasUnsavedEdits()) {
        const auto answer =
            ui_.askToSave(QStringLiteral("配置已修改，尚未保存到 %1。\n打开其他文件前是否保存？")
                              .arg(currentConfigPath_),
                          true);
        if (answer == ConfigUi::SaveAnswer::Cancel) return;
        if (answer == ConfigUi::SaveAnswer::Save && !saveIntoFileInUse()) return;
    }
    const QString chosen = ui_.chooseFileToOpen();
    if (chosen.isEmpty()) return;
    // A file that exists but cannot be read would otherwise empty the whole
    // window and be named in the caption as if it had been loaded.
    QFile probe(chosen);
    if (!canHoldConfig(chosen) || !probe.open(QIODevice::ReadOnly)) {
        ui_.tell(QStringLiteral("无法打开配置文件：%1").arg(chosen));
        return;
    }
    probe.close();
    currentConfigPath_ = chosen;
    updateCaption();
    loadConfig();
}

void ConfigSteps::saveConfigAs() {
    const QString chosen = ui_.chooseFileToSave();
    if (chosen.isEmpty()) return;
    const QString previous = std::exchange(currentConfigPath_, chosen);
    if (!saveConfig()) {
        // The caption must not name a file that does not hold the window.
        currentConfigPath_ = previous;
        ui_.tell(QStringLiteral("无法保存配置文件：%1").arg(chosen));
        return;
    }
    updateCaption();
    ui_.showStatus(QStringLiteral("状态：已保存到 %1").arg(chosen));
}

bool ConfigSteps::hasUnsavedEdits() const { return !sameFileContent(collect_(), inFile_); }

void ConfigSteps::offerToSaveBeforeExit() {
    if (fileInUseIsAutosave() || !hasUnsavedEdits()) return;
    const auto answer =
        ui_.askToSave(QStringLiteral("配置已修改，尚未保存到 %1。\n退出前是否保存到该文件？")
                          .arg(currentConfigPath_),
                      false);
    if (answer == ConfigUi::SaveAnswer::Save) saveIntoFileInUse();
}

bool ConfigSteps::saveIntoFileInUse() {
    if (saveConfig()) {
        ui_.showStatus(QStringLiteral("状态：已保存到 %1").arg(currentConfigPath_));
        return true;
    }
    ui_.tell(QStringLiteral("无法保存配置文件：%1（%2）")
                 .arg(currentConfigPath_, faultText(configFault(currentConfigPath_))));
    return false;
}

bool ConfigSteps::fileInUseIsAutosave() const {
    return QFileInfo(currentConfigPath_) == QFileInfo(DataFolder::autosavePath());
}

void ConfigSteps::autosaveConfig() {
    currentConfigPath_ = DataFolder::autosavePath();
    if (saveConfig()) return;
    const QString autosave = currentConfigPath_;
    qWarning("The window could not be saved into %s", qUtf8Printable(autosave));
    // The window is still on screen while it closes: its settings go only
    // where the user says, never into a fallback file that no start reads.
    const bool saveElsewhere =
        ui_.askOkCancel(QStringLiteral("无法自动保存设置：%1（%2）。\n"
                                       "点“确定”另存为其他文件，点“取消”放弃本次的设置。")
                            .arg(autosave, faultText(configFault(autosave))));
    if (saveElsewhere) saveConfigAs();
}

void ConfigSteps::updateCaption() {
    // Qt reads "[*]" in a title as the modified-document mark and drops it;
    // doubled, it is shown once, so a path holding it is shown as it is.
    QString caption = baseTitle_ + currentConfigPath_;
    caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    ui_.setCaption(caption);
}

void ConfigSteps::loadConfig() {
    apply_(readConfig(currentConfigPath_));
    // As the window shows it: an index the lists cannot show is no edit.
    inFile_ = collect_();
}

bool ConfigSteps::saveConfig() {
    const panel::PanelConfig shown = collect_();
    if (!writeConfig(currentConfigPath_, shown)) return false;
    inFile_ = shown;
    return true;
}
