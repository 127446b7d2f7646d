#include "ConfigSteps.h"

#include <QFile>
#include <QMessageBox>
#include <QWidget>
#include <QtGlobal>
#include <utility>

#include "ConfigFileDialog.h"
#include "DataFolder.h"

ConfigSteps::ConfigSteps(const QString& baseTitle, QString& currentConfigPath, QWidget& window,
                         Collect collect, Apply apply)
    : baseTitle_(baseTitle),
      currentConfigPath_(currentConfigPath),
      window_(window),
      collect_(std::move(collect)),
      apply_(std::move(apply)),
      dialog_(new ConfigFileDialog(&window)) {}

void ConfigSteps::autoloadConfig() {
    // Only a window that still shows its bare title loads the autosave file.
    if (window_.windowTitle() != baseTitle_) return;
    currentConfigPath_ = DataFolder::autosavePath();
    loadConfig();
    updateCaption();
}

void ConfigSteps::openConfig() {
    const QString chosen = dialog_->chooseFileToOpen();
    if (chosen.isEmpty()) return;
    // A file that exists but cannot be read would otherwise empty the whole
    // window and be named in the caption as if it had been loaded.
    QFile probe(chosen);
    if (!canHoldConfig(chosen) || !probe.open(QIODevice::ReadOnly)) {
        tell(QStringLiteral("无法打开配置文件：%1").arg(chosen));
        return;
    }
    probe.close();
    currentConfigPath_ = chosen;
    updateCaption();
    loadConfig();
}

void ConfigSteps::saveConfigAs() {
    const QString chosen = dialog_->chooseFileToSave();
    if (chosen.isEmpty()) return;
    const QString previous = std::exchange(currentConfigPath_, chosen);
    if (!saveConfig()) {
        // The caption must not name a file that does not hold the window.
        currentConfigPath_ = previous;
        tell(QStringLiteral("无法保存配置文件：%1").arg(chosen));
        return;
    }
    updateCaption();
}

void ConfigSteps::autosaveConfig() {
    currentConfigPath_ = DataFolder::autosavePath();
    // The window is closing, so nobody could read a message box any more.
    if (!saveConfig()) {
        qWarning("The window could not be saved into %s", qUtf8Printable(currentConfigPath_));
    }
}

void ConfigSteps::updateCaption() {
    // Qt reads "[*]" in a title as the modified-document mark and drops it;
    // doubled, it is shown once, so a path holding it is shown as it is.
    QString caption = baseTitle_ + currentConfigPath_;
    caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    window_.setWindowTitle(caption);
}

void ConfigSteps::loadConfig() { apply_(readConfig(currentConfigPath_)); }

bool ConfigSteps::saveConfig() { return writeConfig(currentConfigPath_, collect_()); }

void ConfigSteps::tell(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("信息："), text, QMessageBox::Ok,
                    &window_);
    box.exec();
}
