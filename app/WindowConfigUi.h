#pragma once
// The configuration steps' view of the window: the file dialog 通用对话框1,
// warning boxes captioned "信息：" and the window's caption.

#include <QPointer>

#include "ConfigUi.h"

class ConfigFileDialog;
class QWidget;

class WindowConfigUi final : public ConfigUi {
public:
    // The dialog becomes a child of window.
    explicit WindowConfigUi(QWidget& window);

    QString chooseFileToOpen() override;
    QString chooseFileToSave() override;
    void tell(const QString& text) override;
    bool askOkCancel(const QString& text) override;
    QString caption() const override;
    void setCaption(const QString& caption) override;

    ConfigFileDialog& fileDialog() { return *dialog_; }

private:
    QPointer<QWidget> window_;
    ConfigFileDialog* dialog_;
};
