#pragma once
// The real window as the tests drive it: controls found by their names, the
// port opened through 按钮1, and what the window shows about it.

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QString>

#include "CommandRunner.h"
#include "LearningTable.h"
#include "MainWindow.h"
#include "ProgramValues.h"
#include "TestDataFolder.h"

class TestWindow {
public:
    // Built only, or after its start-up sequence, or also shown and exposed.
    enum class Start { Skip, Run, Shown };

    explicit TestWindow(Start start = Start::Run);
    // The window lives on the heap so that a test may let it delete itself on close.
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    MainWindow& operator*() const { return *window_; }
    MainWindow* operator->() const { return window_.data(); }
    bool isGone() const { return window_.isNull(); }
    ProgramValues& values() { return values_; }

    // Shown and laid out, so that places are final.
    void show();

    QPushButton* button(const char* name) const;
    QComboBox* list(const char* name) const;
    QLineEdit* edit(const char* name) const;
    QProgressBar* bar() const;
    // Shows the page of 选择夹1 that holds the named control, found by the
    // control rather than by the page's place; the page's index.
    int showPageOf(const char* controlName) const;
    LearningTable& rows() const;
    QString receiveBoxText() const;
    CommandRunner& commands() const;
    // Waits until no command runs (30 s at most); true when none does.
    bool waitForCommandEnd() const;

    // Which of the eleven device buttons are enabled.
    int enabledDeviceButtons() const;
    // Fills learning row r as the user would pick and type it.
    void setRow(int r, int key, int action, const char* dataUtf8) const;

    // Types the two port texts and clicks "启动".
    void startPort(const QString& portText, const QString& baudText = QStringLiteral("9600"));
    // Caption 关闭, device buttons on, the open status and the port boxes locked.
    bool showsOpen() const;
    // Caption 启动, device buttons off, the port boxes free, and the closed
    // status (a failed opening adds its reason after it).
    bool showsClosed() const;

private:
    ProgramValues values_;
    QPointer<MainWindow> window_;
};

// A window in a data folder of its own.
class WindowUnderTest {
public:
    using Start = TestWindow::Start;

    explicit WindowUnderTest(Start start = Start::Run, const QString& folderName = QString())
        : folder_(folderName), window_(start) {}

    MainWindow& window() { return *window_; }
    ProgramValues& values() { return window_.values(); }
    const QString& folder() const { return folder_.path(); }
    QString autosavePath() const { return folder_.autosavePath(); }
    void show() { window_.show(); }

private:
    TestDataFolder folder_;
    TestWindow window_;
};
