#include "ConfigFileDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

ConfigFileDialog::ConfigFileDialog(QWidget* parent) : QFileDialog(parent) {
    setObjectName(QStringLiteral("通用对话框1"));
    // Qt's own dialog rather than the desktop's: the same on every platform,
    // and driven by the tests like any other widget.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setNameFilter(QStringLiteral("配置文件(*.mbvek)"));
}

QString ConfigFileDialog::chooseFileToOpen() {
    setWindowTitle(QStringLiteral("打开"));
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    return choose();
}

QString ConfigFileDialog::chooseFileToSave() {
    setWindowTitle(QStringLiteral("另存为"));
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // Never cleared again: later opens also complete a bare name with it.
    setDefaultSuffix(QStringLiteral("mbvek"));
    return choose();
}

QString ConfigFileDialog::choose() {
    if (!lastChosenPath_.isEmpty()) {
        selectFile(lastChosenPath_);
    } else if (auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        // Nothing chosen yet: a name typed into a cancelled dialog is not
        // proposed again. (selectFile ignores an empty name.)
        nameEdit->clear();
    }
    if (exec() != QDialog::Accepted) return QString();
    const QString chosen = selectedFiles().value(0);
    if (chosen.isEmpty()) return QString();
    lastChosenPath_ = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
    return lastChosenPath_;
}

void ConfigFileDialog::accept() {
    const QString typed = selectedFiles().value(0);
    if (!typed.isEmpty()) {
        const QFileInfo folder(QFileInfo(typed).absolutePath());
        if (!folder.isDir()) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("%1\n路径不存在。\n请检查所给的路径是否正确。")
                                     .arg(QDir::toNativeSeparators(folder.filePath())));
            return;
        }
    }
    QFileDialog::accept();
}
