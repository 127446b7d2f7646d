// The adapter pulled out: the pty's other end goes away during a learning
// write, an erase, a set-up command, and while the port sits idle. The window
// keeps answering (a timer on its thread is never held up for a second), the
// command says it did not complete, the port is shown closed, and once the
// device is back the port opens again.

#include <QTimer>
#include <chrono>
#include <functional>

#include "BoxAnswers.h"
#include "BusWindow.h"
#include "TestMain.h"
#include "TestWindow.h"

namespace {

constexpr double kLongestHoldMs = 1000;

// The longest time the window's thread went without running a 10 ms timer.
class Responsiveness {
public:
    Responsiveness() {
        ticker_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker_, &QTimer::timeout, [this] {
            const auto now = std::chrono::steady_clock::now();
            const std::chrono::duration<double, std::milli> gap = now - last_;
            if (gap.count() > longestMs_) longestMs_ = gap.count();
            last_ = now;
        });
        ticker_.start(10);
    }
    double longestMs() const { return longestMs_; }

private:
    QTimer ticker_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    double longestMs_ = 0;
};

enum class When { QuestionOpen, AfterTwoFrames, Idle };

struct Pull {
    const char* button;  // nullptr: no command runs
    When when;
    std::vector<Answer> answers;
    QString incompleteBox;      // the box that says the command did not complete
    QString incompleteReceive;  // or the line the receive box ends with
};

}  // namespace

Q_DECLARE_METATYPE(Pull)

class PulledAdapterTest : public QObject {
    Q_OBJECT

private slots:
    void commandSaysItDidNotComplete_data();
    void commandSaysItDidNotComplete();
};

void PulledAdapterTest::commandSaysItDidNotComplete_data() {
    QTest::addColumn<Pull>("pull");
    // Each says how far it got: the begin frame and one entry of six went out.
    QTest::newRow("during a learning write")
        << Pull{"按钮001",
                When::AfterTwoFrames,
                {Answer::Ok, Answer::Ok},
                QStringLiteral("写入未完成：串口发送失败（已发送 1/6 条，"
                               "面板中的学习表可能不完整，请重新写入）"),
                QString()};
    QTest::newRow("during an erase")
        << Pull{"按钮002",
                When::QuestionOpen,
                {Answer::Ok, Answer::Ok},
                QStringLiteral("擦除未完成：串口发送失败（擦除帧未发出，面板未被擦除）"),
                QString()};
    QTest::newRow("during a set-up command")
        << Pull{"按钮008",
                When::QuestionOpen,
                {Answer::Ok},
                QString(),
                QStringLiteral("设置未完成：串口发送失败（读取面板信息）\n")};
    QTest::newRow("during a set-up command that reads first") << Pull{
        "按钮006",
        When::QuestionOpen,
        {Answer::Ok},
        QString(),
        QStringLiteral("设置未完成：串口发送失败（设置地址：读取帧未发出，设置帧未发送）\n")};
    QTest::newRow("while idle") << Pull{nullptr, When::Idle, {}, QString(), QString()};
}

void PulledAdapterTest::commandSaysItDidNotComplete() {
    QFETCH(Pull, pull);
    BusWindow rig({configuredPanel()});
    QVERIFY(rig.ready());
    TestWindow& window = rig.window();
    for (int r = 1; r <= 6; ++r) window.setRow(r, 1, 0, "0102");
    const std::string link = rig.folder().linkPath(BusWindow::kPort).toStdString();
    Responsiveness responsiveness;

    if (pull.when == When::Idle) {
        rig.bus().stop();
    } else {
        QTimer pullAfterFrames;
        if (pull.when == When::AfterTwoFrames) {
            QObject::connect(&pullAfterFrames, &QTimer::timeout, [&] {
                if (rig.bus().receivedFrames().size() < 2) return;
                rig.bus().stop();
                pullAfterFrames.stop();
            });
            pullAfterFrames.start(1);
        }
        BoxAnswers answers(pull.answers, &window);
        if (pull.when == When::QuestionOpen) answers.beforeAnswer(0, [&rig] { rig.bus().stop(); });
        QVERIFY(answers.click(window.button(pull.button)));
        if (!pull.incompleteBox.isEmpty()) {
            QCOMPARE(answers.seen().size(), pull.answers.size());
            QString seen = answers.seen().back().text;
            // The bus is pulled as the first entry reaches it. The tool counts
            // an entry once the port has reported it written, which comes a
            // turn of the event loop after the bytes left; the pull may come
            // first, and then the entry is not counted: 0/6 is as honest as
            // 1/6 here, anything else is wrong.
            if (pull.when == When::AfterTwoFrames)
                seen.replace(QStringLiteral("已发送 0/6"), QStringLiteral("已发送 1/6"));
            QCOMPARE(seen, pull.incompleteBox);
        }
    }
    if (!pull.incompleteReceive.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(window.receiveBoxText().endsWith(pull.incompleteReceive), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(window.showsClosed(), 5000);
    qInfo("window's thread held up for at most %.1f ms", responsiveness.longestMs());
    QVERIFY2(responsiveness.longestMs() < kLongestHoldMs,
             qPrintable(QStringLiteral("held up for %1 ms").arg(responsiveness.longestMs())));

    // The device is back under the same number.
    QVERIFY(rig.bus().start(link));
    window.startPort(QString::number(BusWindow::kPort));
    QTRY_VERIFY_WITH_TIMEOUT(window.showsOpen(), 5000);
}

WIDGET_TEST_MAIN(PulledAdapterTest)
#include "tst_pulled_adapter.moc"
