#include "ConfigFileDialog.h"

#include <QAbstractItemView>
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
    } else {
        // Nothing chosen yet: a name typed into a cancelled dialog is not
        // proposed again. (selectFile ignores an empty name.) The typed name
        // also selected its file in the list, and the dialog copies a
        // selection back into the name box whenever the list changes, for
        // instance when the folder is read again while the dialog is shown;
        // so the selection goes as well as the text.
        if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
            if (list->selectionModel()) list->selectionModel()->clearSelection();
        }
        if (auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            nameEdit->clear();
        }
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
