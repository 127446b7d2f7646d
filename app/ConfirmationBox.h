#pragma once
// The one message box helper every command of the tool uses: a plain box
// without icon, modal for the whole tool, so that no other command can start
// while the technician decides. The box is shown and the call returns at
// once; the answer comes through the callback when the box closes.

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace ConfirmationBox {

// Asks text under caption with OK and Cancel; answered(true) only when OK was
// pressed. Esc and the title bar's close button count as Cancel.
void ask(QWidget* parent, const QString& text, const QString& caption,
         std::function<void(bool ok)> answered);

// Shows text under caption with the given buttons; closed() once the user
// dismissed it, whichever way. Used for the messages of the write and erase.
void inform(QWidget* parent, const QString& text, const QString& caption,
            QMessageBox::StandardButtons buttons, std::function<void()> closed);

}  // namespace ConfirmationBox
