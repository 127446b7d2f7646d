/*
 * Wraps a heap-built MainWindow for tests and finds its controls by object name through
 * MainWindow::control. The checks read captions, status text and enabled states as a user would
 * see them. The QPointer to the window lets the destructor and waitForCommandEnd notice when the
 * window has deleted itself.
 */
#include "TestWindow.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "BusConnection.h"
#include "DeviceButtons.h"
#include "GbkCodec.h"

// values_ is declared before window_, so it is already built when its reference is handed to
// MainWindow.
TestWindow::TestWindow(Start start) : window_(new MainWindow(values_)) {
    if (start == Start::Skip) return;
    window_->startUpSequence();
    if (start == Start::Shown) show();
}

// When the window deleted itself on close, the QPointer is null, and deleting null does nothing.
TestWindow::~TestWindow() { delete window_.data(); }

void TestWindow::show() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.data()));
}

QPushButton* TestWindow::button(const char* name) const {
    return window_->control<QPushButton>(QString::fromUtf8(name));
}

int TestWindow::showPageOf(const char* controlName) const {
    auto* tabs = window_->control<QTabWidget>(QStringLiteral("选择夹1"));
    QWidget* control = window_->control<QWidget>(QString::fromUtf8(controlName));
    QWidget* page = control->parentWidget();
    while (page && tabs->indexOf(page) < 0) page = page->parentWidget();
    if (!page) return -1;
    tabs->setCurrentWidget(page);
    return tabs->indexOf(page);
}

QComboBox* TestWindow::list(const char* name) const {
    return window_->control<QComboBox>(QString::fromUtf8(name));
}

QLineEdit* TestWindow::edit(const char* name) const {
    return window_->control<QLineEdit>(QString::fromUtf8(name));
}

QProgressBar* TestWindow::bar() const {
    return window_->control<QProgressBar>(QStringLiteral("进度条1"));
}

LearningTable& TestWindow::rows() const { return window_->learningTable(); }

QString TestWindow::receiveBoxText() const {
    return window_->control<QPlainTextEdit>(QStringLiteral("编辑框4"))->toPlainText();
}

CommandRunner& TestWindow::commands() const { return window_->busConnection().runner(); }

bool TestWindow::waitForCommandEnd() const {
    // The isNull check comes first, so a window that closed itself ends the wait instead of being
    // used after deletion.
    return QTest::qWaitFor([this] { return window_.isNull() || !commands().isBusy(); }, 30000);
}

int TestWindow::enabledDeviceButtons() const {
    int enabled = 0;
    // Each enabled button adds one, because a bool converts to 1.
    for (const char* name : DeviceButtons::kNames) enabled += button(name)->isEnabled();
    return enabled;
}

void TestWindow::setRow(int r, int key, int action, const char* dataUtf8) const {
    rows().setTriggerKeyIndex(r, key);
    rows().setActionIndex(r, action);
    rows().setDataText(r, Gbk::fromUtf8(dataUtf8));
}

void TestWindow::startPort(const QString& portText, const QString& baudText) {
    edit("编辑框1")->setText(portText);
    edit("编辑框2")->setText(baudText);
    button("按钮1")->click();
}

bool TestWindow::showsOpen() const {
    return button("按钮1")->text() == QStringLiteral("关闭") &&
           window_->statusText().startsWith(QStringLiteral("状态：串口号:")) &&
           enabledDeviceButtons() == static_cast<int>(DeviceButtons::kCount) &&
           !edit("编辑框1")->isEnabled() && !edit("编辑框2")->isEnabled();
}

bool TestWindow::showsClosed() const {
    return button("按钮1")->text() == QStringLiteral("启动") &&
           window_->statusText().startsWith(QStringLiteral("状态：串口未打开...")) &&
           enabledDeviceButtons() == 0 && edit("编辑框1")->isEnabled() &&
           edit("编辑框2")->isEnabled();
}
