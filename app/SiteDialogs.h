#pragma once
// The boxes and file dialogs of the page 现场调试, modal to the window: Qt's
// own file dialogs (the same on every platform and driven by the tests), one
// per purpose, each named for the tests (现场文件对话框, 导入对话框,
// 导出面板对话框, 导出报告对话框), and message boxes captioned "信息：".

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

class SiteDialogs {
public:
    explicit SiteDialogs(QWidget* parent) : parent_(parent) {}

    // The path confirmed, or an empty text for a dialog cancelled.
    QString siteToOpen();
    QString siteToSave(const QString& proposedName);
    QStringList configsToImport();
    QString configToExport(const QString& proposedName);
    // A name without an extension takes the one of the filter picked (HTML
    // unless CSV).
    QString reportToSave(const QString& proposedName);

    void warn(const QString& text);
    bool confirm(const QString& text);
    enum class Changes { Save, Discard, Keep };
    Changes askAboutChanges(const QString& text);

private:
    QFileDialog* dialog(const QString& name, const QString& title);
    QString chooseToSave(const QString& name, const QString& title, const QStringList& filters,
                         const QString& proposedName);
    QStringList chooseToOpen(const QString& name, const QString& title, const QString& filter,
                             bool several);

    QWidget* parent_;
};
