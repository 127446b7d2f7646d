#include "ConfigSteps.h"

#include <QFile>
#include <QMessageBox>
#include <QWidget>
#include <QtGlobal>
#include <utility>

#include "ConfigFileDialog.h"
#include "DataFolder.h"

namespace {

QString faultText(ConfigFault fault) {
    switch (fault) {
        case ConfigFault::Folder:
            return QStringLiteral("同名的是一个文件夹");
        case ConfigFault::NotAFile:
            return QStringLiteral("它不是普通文件");
        case ConfigFault::TooLarge:
            return QStringLiteral("文件超过 64 MB");
        case ConfigFault::ReadOnly:
            return QStringLiteral("文件是只读的");
        case ConfigFault::NoAccess:
            return QStringLiteral("文件无法读写");
        case ConfigFault::BrokenLink:
            return QStringLiteral("链接指向的文件不存在");
        case ConfigFault::None:
            break;
    }
    return QStringLiteral("写入失败");
}

}  // namespace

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
    const ConfigFault fault = configFault(currentConfigPath_);
    if (fault != ConfigFault::None) {
        autosaveWarning_ = QStringLiteral("退出时设置不会自动保存：%1（%2）")
                               .arg(currentConfigPath_, faultText(fault));
    }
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
    if (saveConfig()) return;
    const QString autosave = currentConfigPath_;
    qWarning("The window could not be saved into %s", qUtf8Printable(autosave));
    // The window is still on screen while it closes: its settings go only
    // where the user says, never into a fallback file that no start reads.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("信息："),
                    QStringLiteral("无法自动保存设置：%1（%2）。\n"
                                   "点“确定”另存为其他文件，点“取消”放弃本次的设置。")
                        .arg(autosave, faultText(configFault(autosave))),
                    QMessageBox::Ok | QMessageBox::Cancel, &window_);
    if (box.exec() == QMessageBox::Ok) saveConfigAs();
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
