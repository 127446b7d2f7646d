/*
 * Builds a modal message box without an icon that deletes itself on close, shows it without
 * waiting, and reports through a callback connected to finished. ask reports whether OK was the
 * button clicked; inform only reports that the box closed.
 */
#include "ConfirmationBox.h"

namespace ConfirmationBox {

namespace {

QMessageBox* showBox(QWidget* parent, const QString& text, const QString& caption,
                     QMessageBox::StandardButtons buttons,
                     QMessageBox::StandardButton escapeButton) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, caption, text, buttons, parent);
    box->setObjectName(QStringLiteral("confirmationBox"));
    // The box frees itself once closed. The lambdas use the box as their context, so they are
    // disconnected with it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Modal for the whole tool: nothing behind the box can be clicked.
    box->setWindowModality(Qt::ApplicationModal);
    // NoButton leaves the choice of escape button to Qt.
    if (escapeButton != QMessageBox::NoButton) box->setEscapeButton(escapeButton);
    return box;
}

}  // namespace

void ask(QWidget* parent, const QString& text, const QString& caption,
         std::function<void(bool ok)> answered) {
    QMessageBox* box = showBox(parent, text, caption, QMessageBox::Ok | QMessageBox::Cancel,
                               QMessageBox::Cancel);
    QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)] {
        // Any ending other than a click on OK, including Esc or closing the window, answers false.
        const bool ok = box->clickedButton() == box->button(QMessageBox::Ok);
        // An empty callback is skipped.
        if (answered) answered(ok);
    });
    box->show();
}

void inform(QWidget* parent, const QString& text, const QString& caption,
            QMessageBox::StandardButtons buttons, std::function<void()> closed) {
    // Qt picks the box's Esc button itself: the only one, or Cancel.
    QMessageBox* box = showBox(parent, text, caption, buttons, QMessageBox::NoButton);
    QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)] {
        if (closed) closed();
    });
    box->show();
}

}  // namespace ConfirmationBox
