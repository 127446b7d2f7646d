/*
 * Asks for a CSV path in a single save dialog, created on first use and kept. The document is
 * written through QSaveFile, so the target is replaced only when commit succeeds.
 */
#include "CsvExport.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QSaveFile>

CsvExport::CsvExport(QWidget* dialogParent, const QString& suggestedName)
    : dialogParent_(dialogParent), suggestedName_(suggestedName) {}

void CsvExport::run(const Document& document) {
    // The dialog is reused, so it keeps the last folder and name. The suggested name is set only
    // when the dialog is created.
    if (!dialog_) {
        dialog_ = new QFileDialog(dialogParent_);
        dialog_->setObjectName(QStringLiteral("导出对话框"));
        dialog_->setOption(QFileDialog::DontUseNativeDialog, true);
        dialog_->setWindowTitle(QStringLiteral("导出"));
        dialog_->setAcceptMode(QFileDialog::AcceptSave);
        dialog_->setFileMode(QFileDialog::AnyFile);
        dialog_->setNameFilter(QStringLiteral("CSV 文件(*.csv)"));
        dialog_->setDefaultSuffix(QStringLiteral("csv"));
        dialog_->selectFile(suggestedName_);
    }
    if (dialog_->exec() != QDialog::Accepted) return;
    const QString path = dialog_->selectedFiles().value(0);
    if (path.isEmpty()) return;
    QSaveFile file(path);
    // The document is built only after a path has been chosen. If open fails, commit fails too,
    // and the warning below is shown.
    if (file.open(QIODevice::WriteOnly)) file.write(document());
    if (!file.commit()) {
        QMessageBox::warning(dialogParent_, QStringLiteral("导出"),
                             QStringLiteral("%1\n无法写入：%2").arg(path, file.errorString()));
    }
}
