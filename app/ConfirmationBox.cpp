#include "ConfirmationBox.h"

namespace ConfirmationBox {

namespace {

int runBox(QWidget* parent, const QString& text, const QString& caption,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton escapeButton) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, buttons, parent);
    box.setObjectName(QStringLiteral("confirmationBox"));
    // Modal for the whole tool: no second command can start behind the box.
    box.setWindowModality(Qt::ApplicationModal);
    box.setEscapeButton(escapeButton);
    return box.exec();
}

}  // namespace

bool ask(QWidget* parent, const QString& text, const QString& caption) {
    const int answer =
        runBox(parent, text, caption, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    return answer == QMessageBox::Ok;
}

void inform(QWidget* parent, const QString& text, const QString& caption,
            QMessageBox::StandardButtons buttons) {
    // Qt picks the box's Esc button itself: the only one, or Cancel.
    runBox(parent, text, caption, buttons, QMessageBox::NoButton);
}

}  // namespace ConfirmationBox
