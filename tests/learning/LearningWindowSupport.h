#pragma once
// The world of the write and erase tests: the real window with a data folder
// of its own, its port opened through 按钮1 onto a virtual panel bus, and a
// helper that answers the window's message boxes and records what they showed.

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "DataFolder.h"
#include "DeviceButtons.h"
#include "GbkCodec.h"
#include "LearningTable.h"
#include "MainWindow.h"
#include "PanelBus.h"
#include "ProgramValues.h"

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// "FD 66 CF" -> bytes, so expected frames stay readable.
inline sim::Bytes hexBytes(const char* spaced) {
    const QByteArray raw = QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
    return {raw.begin(), raw.end()};
}

inline QString spacedHex(const sim::Bytes& bytes) {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()))
            .toHex(' ')
            .toUpper());
}

inline double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A measured time against its lower bound, naming both when it fails.
#define VERIFY_AT_LEAST(measuredMs, boundMs)                                                 \
    do {                                                                                     \
        const double measured_ = (measuredMs);                                               \
        const double bound_ = (boundMs);                                                     \
        QVERIFY2(measured_ >= bound_, qPrintable(QStringLiteral("%1: %2 ms, at least %3 ms") \
                                                     .arg(QStringLiteral(#measuredMs))       \
                                                     .arg(measured_)                         \
                                                     .arg(bound_)));                         \
    } while (false)

// A panel that the technician has already put into configuration state, as
// writing and erasing require.
inline sim::PanelState configuredPanel() {
    sim::PanelState panel;
    panel.configState = true;
    return panel;
}

class WindowOnBus {
public:
    static constexpr int kPortNumber = 7;

    explicit WindowOnBus(std::vector<sim::PanelState> panels = {configuredPanel()})
        : bus_(std::move(panels)) {
        DataFolder::setProgramFolderOverride(dir_.path());
        QDir(dir_.path()).mkpath(QStringLiteral("ports"));
        window_ = std::make_unique<MainWindow>(values_);
        window_->startUpSequence();
    }
    ~WindowOnBus() {
        window_.reset();
        bus_.stop();
        DataFolder::setProgramFolderOverride(QString());
    }

    // Publishes the bus as COM7 and clicks 按钮1 with 7 and 9600 in the boxes.
    bool openPort() {
        const QString link = DataFolder::portsPath() + QStringLiteral("/COM%1").arg(kPortNumber);
        if (!bus_.start(link.toStdString())) return false;
        window_->control<QLineEdit>(QStringLiteral("编辑框1"))
            ->setText(QString::number(kPortNumber));
        window_->control<QLineEdit>(QStringLiteral("编辑框2"))->setText(QStringLiteral("9600"));
        button("按钮1")->click();
        return deviceButtonsEnabled() == 11;
    }

    MainWindow& window() { return *window_; }
    sim::PanelBus& bus() { return bus_; }
    LearningTable& rows() { return window_->learningTable(); }
    QProgressBar* bar() { return window_->control<QProgressBar>(QStringLiteral("进度条1")); }
    QPushButton* button(const char* name) {
        return window_->control<QPushButton>(QString::fromUtf8(name));
    }

    int deviceButtonsEnabled() {
        int enabled = 0;
        for (const char* name : DeviceButtons::kNames) enabled += button(name)->isEnabled();
        return enabled;
    }

    void setRow(int r, int key, int action, const char* dataUtf8) {
        rows().setTriggerKeyIndex(r, key);
        rows().setActionIndex(r, action);
        rows().setDataText(r, Gbk::fromUtf8(dataUtf8));
    }

private:
    QTemporaryDir dir_;
    sim::PanelBus bus_;
    ProgramValues values_;
    std::unique_ptr<MainWindow> window_;
};

// What one message box showed, and the state of the window while it was open.
struct SeenBox {
    QString text;
    QString caption;
    QMessageBox::StandardButtons buttons;
    int barValue = -1;
    int deviceButtonsEnabled = -1;
    Clock::time_point shownAt;     // when the poll found it (a little after it opened)
    Clock::time_point answeredAt;  // right before the answer was given
};

// Answers the modal message boxes in order. A command that opens a box does
// not return until the box closes, so the answers come from a timer inside
// the box's own event loop. kEscape presses Esc, kCloseBox closes the window.
// The answerer made last takes over from the ones before it.
class BoxAnswerer : public QObject {
public:
    static constexpr int kEscape = -1;
    static constexpr int kCloseBox = -2;

    BoxAnswerer(WindowOnBus& world, std::vector<int> answers)
        : world_(world), answers_(answers.begin(), answers.end()), previous_(current()) {
        current() = this;
        poll_.setInterval(1);
        connect(&poll_, &QTimer::timeout, this, &BoxAnswerer::poll);
        poll_.start();
    }
    ~BoxAnswerer() override {
        if (current() == this) current() = previous_;
    }

    // Runs right before a box with the given index is answered.
    void beforeAnswer(int boxIndex, std::function<void()> step) {
        steps_.push_back({boxIndex, std::move(step)});
    }

    const std::vector<SeenBox>& seen() const { return seen_; }
    // A box came that the script had no answer for (it was closed).
    bool unexpectedBox() const { return unexpected_; }

private:
    static QPointer<BoxAnswerer>& current() {
        static QPointer<BoxAnswerer> answerer;
        return answerer;
    }

    void poll() {
        if (current() != this) return;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("answered").toBool()) return;
        box->setProperty("answered", true);
        SeenBox seen{box->text(),
                     box->windowTitle(),
                     box->standardButtons(),
                     world_.bar()->value(),
                     world_.deviceButtonsEnabled(),
                     Clock::now(),
                     {}};
        const int index = static_cast<int>(seen_.size());
        seen_.push_back(seen);
        int answer = kCloseBox;
        if (answers_.empty()) {
            unexpected_ = true;
        } else {
            answer = answers_.front();
            answers_.pop_front();
        }
        QPointer<QMessageBox> target(box);
        QTimer::singleShot(0, this, [this, target, answer, index] {
            for (const auto& step : steps_) {
                if (step.first == index) step.second();
            }
            seen_[static_cast<std::size_t>(index)].answeredAt = Clock::now();
            if (!target) return;
            if (answer == kEscape) {
                QTest::keyClick(target, Qt::Key_Escape);
            } else if (answer == kCloseBox) {
                target->close();
            } else {
                target->button(static_cast<QMessageBox::StandardButton>(answer))->click();
            }
        });
    }

    WindowOnBus& world_;
    std::deque<int> answers_;
    std::vector<std::pair<int, std::function<void()>>> steps_;
    std::vector<SeenBox> seen_;
    QPointer<BoxAnswerer> previous_;
    QTimer poll_;
    bool unexpected_ = false;
};

// Every value the bar takes, with the moment it took it.
class BarRecorder : public QObject {
public:
    explicit BarRecorder(QProgressBar* bar) {
        connect(bar, &QProgressBar::valueChanged, this, [this](int value) {
            values.push_back(value);
            times.push_back(Clock::now());
        });
    }
    QList<int> values;
    std::vector<Clock::time_point> times;
};

#define LEARNING_TEST_MAIN(TestClass)                             \
    int main(int argc, char* argv[]) {                            \
        QTemporaryDir runtime;                                    \
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit()); \
        QApplication application(argc, argv);                     \
        TestClass test;                                           \
        return QTest::qExec(&test, argc, argv);                   \
    }
