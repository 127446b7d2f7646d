#pragma once
// The world of the bus tests: a real MainWindow in a data folder of its own,
// a virtual panel bus published there as ports/COM<n>, and a helper that
// clicks a button and answers the confirmation box it opens.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "BusConnection.h"
#include "CommandGuard.h"
#include "DataFolder.h"
#include "DeviceButtons.h"
#include "MainWindow.h"
#include "PanelBus.h"
#include "ProgramValues.h"
#include "SerialPortObject.h"

using SteadyClock = std::chrono::steady_clock;

// "FD 66 CF" -> bytes; keeps expected bytes readable in test tables.
inline std::vector<std::uint8_t> hexBytes(const QString& spaced) {
    const QByteArray raw = QByteArray::fromHex(spaced.toLatin1().replace(' ', ""));
    return {raw.begin(), raw.end()};
}

inline QString spacedHex(const std::vector<std::uint8_t>& bytes) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<qsizetype>(bytes.size()))
                                   .toHex(' '))
        .toUpper();
}

inline qint64 msBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// A data folder of the test's own, with its ports/ folder.
class TestFolder {
public:
    TestFolder() {
        DataFolder::setProgramFolderOverride(dir_.path());
        QDir(dir_.path()).mkpath(QStringLiteral("ports"));
    }
    ~TestFolder() { DataFolder::setProgramFolderOverride(QString()); }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    QString linkPath(int number) const {
        return DataFolder::portsPath() + QStringLiteral("/COM%1").arg(number);
    }
    QString autosavePath() const { return DataFolder::autosavePath(); }

private:
    QTemporaryDir dir_;
};

// The real window after its start-up sequence, shown. The window lives on
// the heap so that a test may let it delete itself on close.
class TestWindow {
public:
    TestWindow() : window_(new MainWindow(values_)) {
        window_->startUpSequence();
        window_->show();
    }
    ~TestWindow() { delete window_.data(); }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    MainWindow& operator*() const { return *window_; }
    MainWindow* operator->() const { return window_.data(); }
    bool isGone() const { return window_.isNull(); }

    QPushButton* button(const char* name) const {
        return window_->control<QPushButton>(QString::fromUtf8(name));
    }
    QComboBox* list(const char* name) const {
        return window_->control<QComboBox>(QString::fromUtf8(name));
    }
    QLineEdit* edit(const char* name) const {
        return window_->control<QLineEdit>(QString::fromUtf8(name));
    }
    QString receiveBoxText() const {
        return window_->control<QPlainTextEdit>(QStringLiteral("编辑框4"))->toPlainText();
    }
    CommandCounter& commands() const { return window_->busConnection().commandCounter(); }

    // Which of the eleven device buttons are enabled.
    int enabledDeviceButtons() const {
        int enabled = 0;
        for (const char* name : DeviceButtons::kNames) enabled += button(name)->isEnabled();
        return enabled;
    }

    // Types the two port texts and clicks "启动".
    void startPort(const QString& portText, const QString& baudText = QStringLiteral("9600")) {
        edit("编辑框1")->setText(portText);
        edit("编辑框2")->setText(baudText);
        button("按钮1")->click();
    }

    bool showsOpen() const {
        return button("按钮1")->text() == QStringLiteral("关闭") &&
               window_->statusText().startsWith(QStringLiteral("状态：串口号:")) &&
               enabledDeviceButtons() == static_cast<int>(DeviceButtons::kCount);
    }
    bool showsClosed() const {
        return button("按钮1")->text() == QStringLiteral("启动") &&
               window_->statusText() == QStringLiteral("状态：串口未打开...") &&
               enabledDeviceButtons() == 0;
    }

private:
    ProgramValues values_;
    QPointer<MainWindow> window_;
};

// A window whose port is open on a virtual panel bus at ports/COM9.
class BusWindow {
public:
    static constexpr int kPort = 9;

    explicit BusWindow(std::vector<sim::PanelState> panels = {sim::PanelState{}})
        : bus_(std::move(panels)) {
        started_ = bus_.start(folder_.linkPath(kPort).toStdString());
        if (!started_) return;
        window_.emplace();
        (*window_).startPort(QString::number(kPort));
    }

    // True when the bus runs and the window shows the port open.
    bool ready() const { return started_ && window_ && window_->showsOpen(); }

    TestFolder& folder() { return folder_; }
    sim::PanelBus& bus() { return bus_; }
    TestWindow& window() { return *window_; }
    sim::PanelState panel(std::size_t i = 0) const { return bus_.panels().at(i); }

    // The frames the bus received, as spaced hex, once count of them are there.
    QStringList frames(std::size_t count) const {
        QStringList out;
        if (!bus_.waitForFrames(count, std::chrono::seconds(10))) return out;
        for (const sim::TimedBytes& frame : bus_.receivedFrames()) out << spacedHex(frame.bytes);
        return out;
    }

private:
    TestFolder folder_;
    sim::PanelBus bus_;
    bool started_ = false;
    std::optional<TestWindow> window_;
};

// What the test saw of a confirmation box.
struct BoxSeen {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    SteadyClock::time_point answeredAt;
};

enum class Answer { Ok, Cancel, Escape, CloseBox };
Q_DECLARE_METATYPE(Answer)

// Clicks a button and answers the message box that its handler opens. The
// click does not return while the box runs, so a timer inside the box's own
// event loop finds it and answers. An action given as duringPause runs once
// the box is gone while the command is still running, that is inside the
// command's pause.
class BoxAnswerer : public QObject {
public:
    BoxAnswerer(Answer answer, CommandCounter& commands, std::function<void()> duringPause = {})
        : answer_(answer), commands_(&commands), duringPause_(std::move(duringPause)) {
        poll_.setInterval(1);
        poll_.setTimerType(Qt::PreciseTimer);
        connect(&poll_, &QTimer::timeout, this, &BoxAnswerer::poll);
        clock_.start();
        poll_.start();
    }

    const std::optional<BoxSeen>& seen() const { return seen_; }
    bool pauseActionRan() const { return pauseActionRan_; }

private:
    void poll() {
        if (clock_.elapsed() > kDeadlineMs) {
            poll_.stop();
            if (QWidget* open = QApplication::activeModalWidget()) open->close();
            return;
        }
        if (!seen_) {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible()) answer(box);
            return;
        }
        if (!QApplication::activeModalWidget() && commands_ && commands_->isBusy()) {
            poll_.stop();
            pauseActionRan_ = true;
            duringPause_();
        }
    }

    void answer(QMessageBox* box) {
        BoxSeen seen;
        seen.text = box->text();
        seen.caption = box->windowTitle();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.modality = box->windowModality();
        seen.answeredAt = SteadyClock::now();
        seen_ = seen;
        if (!duringPause_ || answer_ != Answer::Ok) poll_.stop();
        switch (answer_) {
            case Answer::Ok:
                box->button(QMessageBox::Ok)->click();
                break;
            case Answer::Cancel:
                box->button(QMessageBox::Cancel)->click();
                break;
            case Answer::Escape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case Answer::CloseBox:
                box->close();
                break;
        }
    }

    static constexpr qint64 kDeadlineMs = 20000;
    Answer answer_;
    QPointer<CommandCounter> commands_;
    std::function<void()> duringPause_;
    QTimer poll_;
    QElapsedTimer clock_;
    std::optional<BoxSeen> seen_;
    bool pauseActionRan_ = false;
};

struct ClickOutcome {
    std::optional<BoxSeen> box;
    bool pauseActionRan = false;
};

// Clicks the button and answers its box; returns once the click handler has ended.
inline ClickOutcome clickAndAnswer(TestWindow& window, const char* buttonName, Answer answer,
                                   std::function<void()> duringPause = {}) {
    BoxAnswerer answerer(answer, window.commands(), std::move(duringPause));
    window.button(buttonName)->click();
    return {answerer.seen(), answerer.pauseActionRan()};
}

// Qt Test's main with a private runtime folder, so Qt has no reason to warn.
#define BUS_WINDOW_TEST_MAIN(TestClass)                           \
    int main(int argc, char* argv[]) {                            \
        QTemporaryDir runtime;                                    \
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit()); \
        QApplication application(argc, argv);                     \
        TestClass test;                                           \
        return QTest::qExec(&test, argc, argv);                   \
    }
