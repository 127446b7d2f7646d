// sendHexFrame and pauseWithEvents over a real pty, and the command counter
// that lets the window hold a close back while a command pauses.

#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "CommandGuard.h"
#include "FrameSender.h"
#include "HexText.h"
#include "PtyPair.h"
#include "SerialPortObject.h"
#include "TestDataFolder.h"
#include "TestMain.h"
#include "Timing.h"

namespace {

// A real click on a shown button, queued as the windowing system would.
void postClick(QPushButton& button) {
    // The click lands at the button's centre, in local and in global coordinates. Both press and
    // release are posted rather than sent, so they wait in the queue and are handled only when
    // something turns the event loop, such as a pause. The release carries NoButton because no
    // button is still held after it.
    const QPointF centre = QRectF(button.rect()).center();
    const QPointF global = button.mapToGlobal(centre);
    QCoreApplication::postEvent(
        &button, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                 Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        &button, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                 Qt::NoButton, Qt::NoModifier));
}

}  // namespace

// Each test drives a FrameSender or pauseWithEvents directly on the test thread and reads what
// reached the pty's master end. A zero or short timer, tied to a local context object, serves as
// the probe for whether events ran inside a call.
class FrameSenderTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sendsBytesThenPauses_data();
    void sendsBytesThenPauses();
    void emptyFrameNeitherWritesNorPauses();
    void closedPortNeitherWritesNorPauses();
    void senderWithoutItsPortSendsNothing();
    void replyArrivingDuringPauseIsDeliveredInsideIt();
    void pauseOfNothingHandlesNothing_data();
    void pauseOfNothingHandlesNothing();
    void pauseLastsLongerThanAsked_data();
    void pauseLastsLongerThanAsked();
    void pauseHandlesAClickOnAnEnabledButton();
    void pauseSleepsRatherThanSpins();
    void commandStartedInsidePauseRunsToItsEnd();
    void quitDuringPauseWaitsForTheCommand_data();
    void quitDuringPauseWaitsForTheCommand();
    void counterReportsIdleOnceAfterOutermostCommand();
    void counterStaysBusyWhenACommandStartsBeforeIdleIsReported();

private:
    std::unique_ptr<TestDataFolder> folder_;
    std::unique_ptr<PtyPair> pty_;
    std::unique_ptr<SerialPortObject> port_;
};

// The port is given number 2, the same number the pty was published under, but it is not started
// here. Tests that need an open line call start() themselves, and closedPortNeitherWritesNorPauses
// depends on it staying closed.
void FrameSenderTest::init() {
    folder_ = std::make_unique<TestDataFolder>();
    pty_ = std::make_unique<PtyPair>();
    QVERIFY(folder_->publish(*pty_, 2));
    port_ = std::make_unique<SerialPortObject>();
    port_->setPortNumber(2);
}

// Teardown runs in the reverse order of init, so the port goes before the pty and the folder that
// its link points into.
void FrameSenderTest::cleanup() {
    port_.reset();
    pty_.reset();
    folder_.reset();
}

// The expected bytes show how text is read. "ABC" goes out as AB C0, so a lone last digit becomes
// a high nibble. "G1zz" goes out as 01 00. Each row also gives the least pause that the call must
// take after the write.
void FrameSenderTest::sendsBytesThenPauses_data() {
    QTest::addColumn<QByteArray>("frameText");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("pauseMs");
    QTest::newRow("odd text") << QByteArray("ABC") << QByteArray("AB C0") << 3;
    QTest::newRow("read panel information")
        << QByteArray("FD66666666DDDDDDCF") << QByteArray("FD 66 66 66 66 DD DD DD CF") << 18;
    QTest::newRow("enter configuration at 1E")
        << QByteArray("FD66666666AAAAAACF1E") << QByteArray("FD 66 66 66 66 AA AA AA CF 1E") << 20;
    QTest::newRow("malformed digits") << QByteArray("G1zz") << QByteArray("01 00") << 4;
}

void FrameSenderTest::sendsBytesThenPauses() {
    QFETCH(QByteArray, frameText);
    QFETCH(QByteArray, bytes);
    QFETCH(int, pauseMs);
    QVERIFY(port_->start());
    FrameSender sender(*port_);
    QObject context;
    bool handledDuringPause = false;
    // This timer is due at once, so it can only run if sendHexFrame turns the event loop before it
    // returns.
    QTimer::singleShot(0, &context, [&] { handledDuringPause = true; });

    QElapsedTimer clock;
    clock.start();
    QVERIFY(sender.sendHexFrame(frameText.toStdString()));
    const qint64 elapsed = clock.elapsed();

    // The check is strict: for the 9-byte read frame, 18 ms exactly fails.
    QVERIFY2(elapsed > pauseMs, qPrintable(QString::number(elapsed)));
    QVERIFY(handledDuringPause);
    QCOMPARE(pty_->readMaster(50), hexBytes(bytes.constData()));
}

// The empty frame returns true, yet the due timer stays unhandled, which shows that no pause was
// taken at all.
void FrameSenderTest::emptyFrameNeitherWritesNorPauses() {
    QVERIFY(port_->start());
    FrameSender sender(*port_);
    // The context ends with the test, so an event left unhandled never runs.
    QObject context;
    bool handled = false;
    QTimer::singleShot(0, &context, [&] { handled = true; });
    QVERIFY(sender.sendHexFrame(""));
    QVERIFY(!handled);
    QVERIFY(pty_->readMaster(50).empty());
}

void FrameSenderTest::closedPortNeitherWritesNorPauses() {
    FrameSender sender(*port_);
    // The context ends with the test, so an event left unhandled never runs.
    QObject context;
    bool handled = false;
    QTimer::singleShot(0, &context, [&] { handled = true; });
    // On a port that was never started, the send returns false at once, without writing and
    // without turning the loop.
    QVERIFY(!sender.sendHexFrame("FD66666666DDDDDDCF"));
    QVERIFY(!handled);
    QVERIFY(pty_->readMaster(50).empty());
}

void FrameSenderTest::senderWithoutItsPortSendsNothing() {
    QVERIFY(port_->start());
    FrameSender sender(*port_);
    // The port object is destroyed while the sender still exists. The send must then return false,
    // and nothing reaches the master.
    port_.reset();
    QVERIFY(!sender.sendHexFrame("FD66666666DDDDDDCF"));
    QVERIFY(pty_->readMaster(50).empty());
}

void FrameSenderTest::replyArrivingDuringPauseIsDeliveredInsideIt() {
    QVERIFY(port_->start());
    FrameSender sender(*port_);
    std::vector<int> received;
    connect(port_.get(), &SerialPortObject::byteReceived, this,
            [&received](int value) { received.push_back(value); });
    // The panel answers as soon as the pause lets events run.
    QObject context;
    // The reply is written only once events run. It can only be collected before sendHexFrame
    // returns if the port's per-byte signal is handled within the pause.
    QTimer::singleShot(0, &context, [this] { pty_->writeMaster(hexBytes("01 77 88 03")); });
    QVERIFY(sender.sendHexFrame("FD66666666DDDDDDCF"));
    QCOMPARE(received, (std::vector<int>{0x01, 0x77, 0x88, 0x03}));
}

// A pause of zero or of a negative length handles no events; the due timer proves it.
void FrameSenderTest::pauseOfNothingHandlesNothing_data() {
    QTest::addColumn<int>("ms");
    QTest::newRow("0") << 0;
    QTest::newRow("-1") << -1;
    QTest::newRow("-500") << -500;
}

void FrameSenderTest::pauseOfNothingHandlesNothing() {
    QFETCH(int, ms);
    // The context ends with the test, so an event left unhandled never runs.
    QObject context;
    bool handled = false;
    QTimer::singleShot(0, &context, [&] { handled = true; });
    pauseWithEvents(ms);
    QVERIFY(!handled);
}

void FrameSenderTest::pauseLastsLongerThanAsked_data() {
    QTest::addColumn<int>("ms");
    for (int ms : {1, 2, 11, 18, 50}) QTest::newRow(qPrintable(QString::number(ms))) << ms;
}

void FrameSenderTest::pauseLastsLongerThanAsked() {
    QFETCH(int, ms);
    QElapsedTimer clock;
    clock.start();
    pauseWithEvents(ms);
    // Both clocks must exceed the request. For 18 ms, that means over 18 elapsed milliseconds and
    // over 18,000,000 ns.
    QVERIFY2(clock.elapsed() > ms, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(clock.nsecsElapsed() > qint64{ms} * 1000000);
}

void FrameSenderTest::pauseHandlesAClickOnAnEnabledButton() {
    QPushButton enabled(QStringLiteral("读取"));
    QPushButton disabled(QStringLiteral("写入"));
    disabled.setEnabled(false);
    enabled.show();
    disabled.show();
    QVERIFY(QTest::qWaitForWindowExposed(&enabled));
    QVERIFY(QTest::qWaitForWindowExposed(&disabled));
    QSignalSpy enabledClicks(&enabled, &QPushButton::clicked);
    QSignalSpy disabledClicks(&disabled, &QPushButton::clicked);

    // One click waits in the queue, one comes in the middle of the pause.
    postClick(enabled);
    postClick(disabled);
    QObject context;
    QTimer::singleShot(25, &context, [&] { postClick(enabled); });
    QElapsedTimer clock;
    clock.start();
    pauseWithEvents(50);
    QVERIFY(clock.elapsed() > 50);
    QCOMPARE(enabledClicks.count(), 2);
    QCOMPARE(disabledClicks.count(), 0);
}

void FrameSenderTest::pauseSleepsRatherThanSpins() {
    // Over a 200 ms pause, the thread may spend under 50 ms of CPU time, so the pause must block
    // rather than poll.
    const double cpuBefore = threadCpuMs();
    QElapsedTimer clock;
    clock.start();
    pauseWithEvents(200);
    const double cpuUsed = threadCpuMs() - cpuBefore;
    QVERIFY(clock.elapsed() > 200);
    QVERIFY2(cpuUsed < 50.0, qPrintable(QStringLiteral("%1 ms CPU").arg(cpuUsed)));
}

void FrameSenderTest::commandStartedInsidePauseRunsToItsEnd() {
    QVERIFY(port_->start());
    FrameSender sender(*port_);
    QStringList steps;
    qint64 innerLength = 0;
    QObject context;
    // The second command: its own frame and pause, started by a click-like event.
    QTimer::singleShot(5, &context, [&] {
        steps << "inner start";
        QElapsedTimer inner;
        inner.start();
        QVERIFY(sender.sendHexFrame("FD66666666AAAAAACF"));
        pauseWithEvents(40);
        innerLength = inner.elapsed();
        steps << "inner end";
    });
    QElapsedTimer outer;
    outer.start();
    QVERIFY(sender.sendHexFrame("FD66666666DDDDDDCF"));
    steps << "outer end";

    QCOMPARE(steps, (QStringList{"inner start", "inner end", "outer end"}));
    // The inner frame is 9 bytes, like the read row with its 18 ms pause. Adding the explicit 40
    // ms gives more than 58 ms.
    QVERIFY(innerLength > 18 + 40);
    QVERIFY(outer.elapsed() > innerLength);
    // On the wire, the outer frame comes first, because it was written before its pause let the
    // inner one start.
    QCOMPARE(pty_->readMaster(50),
             hexBytes("FD 66 66 66 66 DD DD DD CF FD 66 66 66 66 AA AA AA CF"));
}

void FrameSenderTest::quitDuringPauseWaitsForTheCommand_data() {
    QTest::addColumn<bool>("viaExit");
    QTest::newRow("quit()") << false;
    QTest::newRow("exit(0)") << true;
}

void FrameSenderTest::quitDuringPauseWaitsForTheCommand() {
    QFETCH(bool, viaExit);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bool tickAfterQuit = false;
    bool windowShownAfterPause = false;
    bool commandEnded = false;
    qint64 pauseLength = 0;
    QObject context;
    // The command runs from inside exec's loop. The quit request arrives 10 ms into its 60 ms
    // pause.
    QTimer::singleShot(0, &context, [&] {
        QTimer::singleShot(10, &context, [viaExit] {
            if (viaExit) {
                QCoreApplication::exit(0);
            } else {
                QCoreApplication::quit();
            }
        });
        // This tick is due after the quit request but before the pause ends. It firing shows that
        // the pause kept handling events instead of returning early.
        QTimer::singleShot(30, &context, [&] { tickAfterQuit = true; });
        QElapsedTimer clock;
        clock.start();
        pauseWithEvents(60);
        pauseLength = clock.elapsed();
        windowShownAfterPause = window.isVisible();
        commandEnded = true;
        // exit() has no request to make again; end the loop as its caller meant.
        if (viaExit) QCoreApplication::exit(0);
    });
    // A guard against a lost request: the test ends either way.
    QTimer::singleShot(5000, &context, [] { QCoreApplication::exit(1); });
    const int code = QCoreApplication::exec();

    // A code of 0 shows that the loop ended through the test's own request rather than through the
    // guard.
    QCOMPARE(code, 0);
    QVERIFY(commandEnded);
    QVERIFY(tickAfterQuit);
    QVERIFY2(pauseLength > 60, qPrintable(QString::number(pauseLength)));
    if (!viaExit) QVERIFY(windowShownAfterPause);
}

void FrameSenderTest::counterReportsIdleOnceAfterOutermostCommand() {
    CommandCounter counter;
    QSignalSpy idle(&counter, &CommandCounter::idle);
    {
        // Nesting raises the depth to 2. Ending the inner guard leaves the counter busy, and even
        // a pause that turns the loop must not report idle while the outer guard lives.
        CommandGuard outer(counter);
        {
            CommandGuard inner(counter);
            QCOMPARE(counter.depth(), 2);
        }
        QVERIFY(counter.isBusy());
        pauseWithEvents(5);
        QCOMPARE(idle.count(), 0);
    }
    QVERIFY(!counter.isBusy());
    // Reported from the event loop, not from inside the ending command.
    QCOMPARE(idle.count(), 0);
    QTRY_COMPARE(idle.count(), 1);
    pauseWithEvents(5);
    QCOMPARE(idle.count(), 1);
}

void FrameSenderTest::counterStaysBusyWhenACommandStartsBeforeIdleIsReported() {
    CommandCounter counter;
    QSignalSpy idle(&counter, &CommandCounter::idle);
    { CommandGuard first(counter); }
    {
        CommandGuard second(counter);
        pauseWithEvents(5);
        QCOMPARE(idle.count(), 0);
    }
    { CommandGuard third(counter); }
    QTRY_COMPARE(idle.count(), 1);
    pauseWithEvents(5);
    QCOMPARE(idle.count(), 1);
}

WIDGET_TEST_MAIN(FrameSenderTest)
#include "tst_frame_sender.moc"
