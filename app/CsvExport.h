#pragma once
// The pages' 导出: Qt's own save dialog (the same on every desktop, and one
// the tests can answer), offering a CSV file by a name of the page's own,
// then the page's document written whole (QSaveFile: a file that cannot be
// written keeps what it held); a failure is said in a box.

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

class CsvExport {
public:
    // The file's bytes, made once the user has chosen where they go.
    using Document = std::function<QByteArray()>;

    CsvExport(QWidget* dialogParent, const QString& suggestedName);

    // Asks for the file; nothing happens when the dialog is cancelled.
    void run(const Document& document);

private:
    QWidget* dialogParent_;
    QString suggestedName_;
    QPointer<QFileDialog> dialog_;
};
