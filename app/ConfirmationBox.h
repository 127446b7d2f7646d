#pragma once
// The one message box helper every command of the tool uses: a plain box
// without icon, modal for the whole tool, so that no other command can start
// while the technician decides.

#include <QMessageBox>
#include <QString>

class QWidget;

namespace ConfirmationBox {

// Asks text under caption with OK and Cancel; true only when OK was pressed.
// Esc and the title bar's close button count as Cancel.
bool ask(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("信息："));

// Shows text under caption with the given buttons and waits for one of them;
// used for the completion boxes of the learning write and erase.
void inform(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("信息："),
            QMessageBox::StandardButtons buttons = QMessageBox::Ok);

}  // namespace ConfirmationBox
