/*
 * Supplies the site page's file dialogs and message boxes, all modal to parent_. Each file dialog
 * is created once as a child of parent_ under its object name, and later calls find it again with
 * findChild, so a dialog keeps its folder between uses. On every call, chooseToSave and
 * chooseToOpen reset the accept mode, file mode, filters and default suffix, because one named
 * dialog serves both opening and saving site files. In save mode the extension follows the filter
 * the user picks.
 */
#include "SiteDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

const QString kSiteFilter = QStringLiteral("现场文件(*.mbsite)");
const QString kConfigFilter = QStringLiteral("配置文件(*.mbvek)");
const QString kHtmlFilter = QStringLiteral("网页(*.html)");
const QString kCsvFilter = QStringLiteral("CSV 文件(*.csv)");

// "csv" of "CSV 文件(*.csv)".
QString suffixOf(const QString& filter) {
    // Example: for "CSV 文件(*.csv)", mid after "*." gives "csv)" and chopped(1) removes the ")",
    // leaving "csv". A filter without "*." gives an empty suffix.
    const qsizetype star = filter.indexOf(QStringLiteral("*."));
    return star < 0 ? QString() : filter.mid(star + 2).chopped(1);
}

int box(QWidget* parent, QMessageBox::Icon icon, const QString& text,
        QMessageBox::StandardButtons buttons) {
    // exec returns the standard button that was clicked, which the callers compare against.
    QMessageBox message(icon, QStringLiteral("信息："), text, buttons, parent);
    return message.exec();
}

}  // namespace

// value(0) gives an empty path when the dialog was cancelled.
QString SiteDialogs::siteToOpen() {
    return chooseToOpen(QStringLiteral("现场文件对话框"), QStringLiteral("打开现场"), kSiteFilter,
                        false)
        .value(0);
}

QString SiteDialogs::siteToSave(const QString& proposedName) {
    return chooseToSave(QStringLiteral("现场文件对话框"), QStringLiteral("保存现场"), {kSiteFilter},
                        proposedName);
}

QStringList SiteDialogs::configsToImport() {
    return chooseToOpen(QStringLiteral("导入对话框"), QStringLiteral("导入配置"), kConfigFilter,
                        true);
}

QString SiteDialogs::configToExport(const QString& proposedName) {
    return chooseToSave(QStringLiteral("导出面板对话框"), QStringLiteral("导出面板"),
                        {kConfigFilter}, proposedName);
}

QString SiteDialogs::reportToSave(const QString& proposedName) {
    return chooseToSave(QStringLiteral("导出报告对话框"), QStringLiteral("导出报告"),
                        {kHtmlFilter, kCsvFilter}, proposedName);
}

void SiteDialogs::warn(const QString& text) {
    box(parent_, QMessageBox::Warning, text, QMessageBox::Ok);
}

bool SiteDialogs::confirm(const QString& text) {
    return box(parent_, QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

SiteDialogs::Changes SiteDialogs::askAboutChanges(const QString& text) {
    switch (box(parent_, QMessageBox::Question, text,
                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)) {
        case QMessageBox::Save:
            return Changes::Save;
        case QMessageBox::Discard:
            return Changes::Discard;
        // Cancel, and any other way of closing the box, keeps the unsaved changes.
        default:
            return Changes::Keep;
    }
}

QFileDialog* SiteDialogs::dialog(const QString& name, const QString& title) {
    auto* found = parent_->findChild<QFileDialog*>(name);
    if (!found) {
        found = new QFileDialog(parent_);
        found->setObjectName(name);
        // Qt's own dialog is a real child widget, so findChild can find it again by name and the
        // tests can drive it.
        found->setOption(QFileDialog::DontUseNativeDialog, true);
        // Connected only when the dialog is created, with the dialog itself as context, so the
        // connection ends with the dialog. Only save dialogs take the picked filter's suffix; for
        // example, switching to CSV sets "csv".
        QObject::connect(found, &QFileDialog::filterSelected, found,
                         [found](const QString& filter) {
                             if (found->acceptMode() == QFileDialog::AcceptSave)
                                 found->setDefaultSuffix(suffixOf(filter));
                         });
    }
    found->setWindowTitle(title);
    return found;
}

QString SiteDialogs::chooseToSave(const QString& name, const QString& title,
                                  const QStringList& filters, const QString& proposedName) {
    QFileDialog* d = dialog(name, title);
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setFileMode(QFileDialog::AnyFile);
    d->setNameFilters(filters);
    // The first filter is chosen every time, so reports default to HTML.
    d->selectNameFilter(filters.value(0));
    d->setDefaultSuffix(suffixOf(filters.value(0)));
    if (!proposedName.isEmpty())
        d->selectFile(proposedName + QLatin1Char('.') + d->defaultSuffix());
    if (d->exec() != QDialog::Accepted) return {};
    return d->selectedFiles().value(0);
}

QStringList SiteDialogs::chooseToOpen(const QString& name, const QString& title,
                                      const QString& filter, bool several) {
    QFileDialog* d = dialog(name, title);
    d->setAcceptMode(QFileDialog::AcceptOpen);
    d->setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    d->setNameFilter(filter);
    // Clears any suffix left from an earlier save in the same named dialog.
    d->setDefaultSuffix(QString());
    if (d->exec() != QDialog::Accepted) return {};
    return d->selectedFiles();
}
