#pragma once
// The configuration steps' view of the window: the file dialog 通用对话框1,
// warning boxes and questions captioned "信息：", the window's caption and
// its status line.

#include <QPointer>

#include <functional>

#include "ConfigUi.h"

class ConfigFileDialog;
class QWidget;

class WindowConfigUi final : public ConfigUi {
public:
    // The dialog becomes a child of window; statusLine shows a line on it.
    WindowConfigUi(QWidget& window, std::function<void(const QString&)> statusLine);

    QString chooseFileToOpen() override;
    QString chooseFileToSave() override;
    void tell(const QString& text) override;
    bool askOkCancel(const QString& text) override;
    SaveAnswer askToSave(const QString& text, bool canCancel) override;
    void showStatus(const QString& text) override;
    QString caption() const override;
    void setCaption(const QString& caption) override;

    ConfigFileDialog& fileDialog() { return *dialog_; }

private:
    QPointer<QWidget> window_;
    ConfigFileDialog* dialog_;
    std::function<void(const QString&)> statusLine_;
};
