// The receive monitor with real widgets, fed through a pty with real timing.
// The box shows each line break (CR LF) as one '\n' in toPlainText().

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

#include "HexText.h"
#include "PtyPair.h"
#include "ReceiveMonitor.h"
#include "SerialPortObject.h"
#include "TestDataFolder.h"
#include "TestMain.h"

namespace {

// A text the box counts as `count` characters: lines of 18 characters, each
// line break counting two.
QString textOfCount(int count) {
    // For example, textOfCount(45) gives two lines of 18 A's with their breaks (2 × 20 = 40) and
    // then 5 B's.
    QString text;
    while (count >= 20) {
        text += QString(18, QLatin1Char('A')) + QLatin1Char('\n');
        count -= 20;
    }
    return text + QString(count, QLatin1Char('B'));
}

struct MonitorRig {
    TestDataFolder folder;
    PtyPair pty;
    QPlainTextEdit receiveBox;
    QLineEdit replyBuffer;
    QComboBox keyModeList;
    QTimer burstTimer;
    SerialPortObject port;
    // The monitor is declared after the widgets and the timer it is given, so it is built after
    // them. It is also declared after the port, so it is destroyed before the port.
    ReceiveMonitor monitor{&receiveBox, &replyBuffer, &keyModeList, &burstTimer};
    QSignalSpy ticks{&burstTimer, &QTimer::timeout};

    MonitorRig() {
        receiveBox.setObjectName(QStringLiteral("编辑框4"));
        replyBuffer.setObjectName(QStringLiteral("编辑框3"));
        keyModeList.setObjectName(QStringLiteral("组合框1"));
        burstTimer.setObjectName(QStringLiteral("时钟1"));
        // Items are in the order the mode byte selects them: mode 00 gives index 0 and so on up to
        // 05, which gives index 5.
        keyModeList.addItems({QStringLiteral("自定义A码"), QStringLiteral("自定义AB码"),
                              QStringLiteral("固定A码"), QStringLiteral("固定AB码"),
                              QStringLiteral("Modbus模式"), QStringLiteral("单双击模式")});
        QObject::connect(&port, &SerialPortObject::byteReceived, &monitor,
                         &ReceiveMonitor::receiveByte);
        // The port is started only if COM1 was published, and ready() reports whether it opened.
        // The rate is set before start so that it takes effect.
        if (folder.publish(pty, 1)) {
            port.setBaudRate(115200);
            port.start();
        }
    }
    bool ready() const { return port.isOpen(); }

    // Fills the box so that room characters are left; returns what it holds.
    QString leaveRoom(int room) {
        // For example, with room 13 the box holds kReceiveBoxLimit - 13 counted characters.
        const QString held = textOfCount(ReceiveMonitor::kReceiveBoxLimit - room);
        receiveBox.setPlainText(held);
        return held;
    }

    // Writes the bytes as one burst and waits for its tick.
    bool burst(const char* spacedHex) {
        // The tick count is taken before writing, so only a tick from this burst counts. It fails
        // on a failed write or after 5 s without a tick, and it flushes so the box shows what the
        // tick closed.
        const int before = ticks.count();
        if (!pty.writeMaster(hexBytes(spacedHex))) return false;
        if (!QTest::qWaitFor([&] { return ticks.count() > before; }, 5000)) return false;
        monitor.flush();
        return true;
    }
};

}  // namespace

class ReceiveMonitorTest : public QObject {
    Q_OBJECT

private slots:
    void burstIsShownAndDecoded_data();
    void burstIsShownAndDecoded();
    void burstsApartAreLinesApart();
    void burstClosesOnePeriodAfterItsFirstByte();
    void replyBufferHoldsTheBurstUntilItsTick();
    void clearDuringBurstKeepsItsEnding();
    void clearDropsCellsNotYetShown();
    void fullBoxCutsTheAppend_data();
    void fullBoxCutsTheAppend();
    void fullBoxShowsNothingMoreUntilCleared();
    void typingStopsAtTheLimit_data();
    void typingStopsAtTheLimit();
    void busyBusLosesNothing();
    void boxScrollsToItsEnd();
};

void ReceiveMonitorTest::burstIsShownAndDecoded_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("selectionBefore");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("selectionAfter");

    // For X 77 88 M with M from 00 to 05, the box shows the cells, an address line and a mode
    // line, and index M is selected. Unknown mode 07 leaves the mode line empty and keeps the
    // selection. Any other shape shows only cells.
    QTest::newRow("mode 00") << QByteArray("01 77 88 00") << 3
                             << QStringLiteral(
                                    "01 77 88 00 \n面板地址为：01\n面板按键模式为：自定义A码\n")
                             << 0;
    QTest::newRow("mode 01") << QByteArray("02 77 88 01") << 0
                             << QStringLiteral(
                                    "02 77 88 01 \n面板地址为：02\n面板按键模式为：自定义AB码\n")
                             << 1;
    QTest::newRow("mode 03") << QByteArray("01 77 88 03") << 0
                             << QStringLiteral(
                                    "01 77 88 03 \n面板地址为：01\n面板按键模式为：固定AB码\n")
                             << 3;
    QTest::newRow("mode 04, address FE")
        << QByteArray("FE 77 88 04") << 0
        << QStringLiteral("FE 77 88 04 \n面板地址为：FE\n面板按键模式为：Modbus模式\n") << 4;
    QTest::newRow("address 0A, mode 05")
        << QByteArray("0A 77 88 05") << 2
        << QStringLiteral("0A 77 88 05 \n面板地址为：0A\n面板按键模式为：单双击模式\n") << 5;
    QTest::newRow("unknown mode 07") << QByteArray("01 77 88 07") << 2
                                     << QStringLiteral("01 77 88 07 \n面板地址为：01\n\n") << 2;
    QTest::newRow("five bytes") << QByteArray("01 77 88 05 00") << 2
                                << QStringLiteral("01 77 88 05 00 \n") << 2;
    QTest::newRow("77 89") << QByteArray("01 77 89 05") << 2 << QStringLiteral("01 77 89 05 \n")
                           << 2;
    QTest::newRow("marker first") << QByteArray("77 88 01 02") << 2
                                  << QStringLiteral("77 88 01 02 \n") << 2;
    QTest::newRow("three bytes") << QByteArray("01 77 88") << 2 << QStringLiteral("01 77 88 \n")
                                 << 2;
    QTest::newRow("0F") << QByteArray("0F") << 1 << QStringLiteral("0F \n") << 1;
    QTest::newRow("00") << QByteArray("00") << 1 << QStringLiteral("00 \n") << 1;
}

void ReceiveMonitorTest::burstIsShownAndDecoded() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, selectionBefore);
    QFETCH(QString, shown);
    QFETCH(int, selectionAfter);
    MonitorRig rig;
    QVERIFY(rig.ready());
    rig.keyModeList.setCurrentIndex(selectionBefore);
    QVERIFY(rig.burst(bytes.constData()));
    // Each cell is two uppercase hex digits and a space, and each burst ends with a line break.
    QCOMPARE(rig.receiveBox.toPlainText(), shown);
    QCOMPARE(rig.keyModeList.currentIndex(), selectionAfter);
    QCOMPARE(rig.replyBuffer.text(), QString());
    QVERIFY(!rig.burstTimer.isActive());
    QCOMPARE(rig.ticks.count(), 1);
}

void ReceiveMonitorTest::burstsApartAreLinesApart() {
    MonitorRig rig;
    QVERIFY(rig.ready());
    QVERIFY(rig.burst("01 77 88 02"));
    QVERIFY(rig.burst("5A"));
    QVERIFY(rig.burst("03 77 88 04"));
    QCOMPARE(rig.receiveBox.toPlainText(),
             QStringLiteral("01 77 88 02 \n面板地址为：01\n面板按键模式为：固定A码\n"
                            "5A \n"
                            "03 77 88 04 \n面板地址为：03\n面板按键模式为：Modbus模式\n"));
    // Only bursts of the four-byte shape move the selection, so the 5A in between leaves the 02
    // from the first burst to be overwritten by 04.
    QCOMPARE(rig.keyModeList.currentIndex(), 4);
}

void ReceiveMonitorTest::burstClosesOnePeriodAfterItsFirstByte() {
    MonitorRig rig;
    QVERIFY(rig.ready());
    // One byte every 3 ms for about 60 ms: bytes of a burst do not push its end
    // back, so the stream is cut into lines while it still flows.
    constexpr int kBytes = 20;
    int written = 0;
    QTimer writer;
    writer.setTimerType(Qt::PreciseTimer);
    connect(&writer, &QTimer::timeout, this, [&] {
        rig.pty.writeMaster({static_cast<std::uint8_t>(0x10 + written)});
        if (++written == kBytes) writer.stop();
    });
    QElapsedTimer firstByte;
    connect(&rig.port, &SerialPortObject::byteReceived, this, [&] {
        if (!firstByte.isValid()) firstByte.start();
    });
    qint64 firstTickAfter = -1;
    connect(&rig.burstTimer, &QTimer::timeout, this, [&] {
        if (firstTickAfter < 0) firstTickAfter = firstByte.elapsed();
    });
    // A 3 ms interval for 20 bytes is about 60 ms of flow. A first tick at least 10 ms after the
    // first byte, together with three or more lines, shows the stream was cut while it flowed.
    writer.start(3);
    QTRY_VERIFY(written == kBytes && !rig.burstTimer.isActive());
    rig.monitor.flush();

    QVERIFY2(firstTickAfter >= 10, qPrintable(QString::number(firstTickAfter)));
    QStringList lines = rig.receiveBox.toPlainText().split(QLatin1Char('\n'));
    // The text ends with a line break, so split leaves one empty string last.
    QCOMPARE(lines.takeLast(), QString());
    QVERIFY2(lines.size() >= 3, qPrintable(rig.receiveBox.toPlainText()));
    QString cells;
    for (int i = 0; i < kBytes; ++i)
        cells += QStringLiteral("%1 ").arg(0x10 + i, 2, 16, QLatin1Char('0')).toUpper();
    // Joined without breaks, the lines must hold cells 10 to 23 in order, so no byte is lost where
    // a line is cut.
    QCOMPARE(lines.join(QString()), cells);
}

void ReceiveMonitorTest::replyBufferHoldsTheBurstUntilItsTick() {
    MonitorRig rig;
    QVERIFY(rig.ready());
    QStringList seen;
    connect(&rig.port, &SerialPortObject::byteReceived, this, [&] {
        // Flushing in each byte's handler shows the reply buffer growing cell by cell. The tick
        // empties it, and the next burst starts from empty.
        rig.monitor.flush();
        seen << rig.replyBuffer.text();
    });
    QVERIFY(rig.burst("01 77 88"));
    QCOMPARE(seen, (QStringList{"01 ", "01 77 ", "01 77 88 "}));
    QCOMPARE(rig.replyBuffer.text(), QString());
    QVERIFY(rig.burst("F0"));
    QCOMPARE(seen.last(), QStringLiteral("F0 "));
}

void ReceiveMonitorTest::clearDuringBurstKeepsItsEnding() {
    MonitorRig rig;
    QVERIFY(rig.ready());
    rig.receiveBox.setPlainText(QStringLiteral("typed by the user"));
    QPushButton clearButton(QStringLiteral("清空→"));
    connect(&clearButton, &QPushButton::clicked, &rig.monitor, &ReceiveMonitor::clearReceiveBox);
    clearButton.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clearButton));
    int received = 0;
    connect(&rig.port, &SerialPortObject::byteReceived, this, [&] {
        if (++received == 4) {
            rig.monitor.flush();
            QCOMPARE(rig.receiveBox.toPlainText(), QStringLiteral("typed by the user01 77 88 03 "));
            // The click after the fourth byte empties the box, the user's text included. The
            // burst's line break and decoded lines are still appended at its tick.
            QTest::mouseClick(&clearButton, Qt::LeftButton);
            QCOMPARE(rig.receiveBox.toPlainText(), QString());
        }
    });
    QVERIFY(rig.burst("01 77 88 03"));
    QCOMPARE(rig.receiveBox.toPlainText(),
             QStringLiteral("\n面板地址为：01\n面板按键模式为：固定AB码\n"));
    QCOMPARE(rig.keyModeList.currentIndex(), 3);
}

void ReceiveMonitorTest::clearDropsCellsNotYetShown() {
    MonitorRig rig;
    QVERIFY(rig.ready());
    // These calls bypass the pty. Clearing drops the two pending cells from the box, but the reply
    // buffer keeps them until the tick, after which only the burst's line break is shown.
    rig.monitor.receiveByte(0x11);
    rig.monitor.receiveByte(0x22);
    rig.monitor.clearReceiveBox();
    rig.monitor.flush();
    QCOMPARE(rig.receiveBox.toPlainText(), QString());
    QCOMPARE(rig.replyBuffer.text(), QStringLiteral("11 22 "));
    QTRY_VERIFY(!rig.burstTimer.isActive());
    rig.monitor.flush();
    QCOMPARE(rig.receiveBox.toPlainText(), QStringLiteral("\n"));
}

void ReceiveMonitorTest::fullBoxCutsTheAppend_data() {
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("appended");
    // The burst 01 77 88 02 brings 12 + 2 + 6 + 2 + 2 + 12 + 2 = 38 characters.
    QTest::newRow("room 0") << 0 << QString();
    QTest::newRow("room 5") << 5 << QStringLiteral("01 77");
    QTest::newRow("room 12") << 12 << QStringLiteral("01 77 88 02 ");
    // One character of room is left for a break that counts two, so the append stops before the
    // break.
    QTest::newRow("room 13: half a line break") << 13 << QStringLiteral("01 77 88 02 ");
    QTest::newRow("room 14") << 14 << QStringLiteral("01 77 88 02 \n");
    // Counting up to 30: 12 + 2 + 6 + 2 + 2 = 24, then 6 characters cut the mode line in the
    // middle.
    QTest::newRow("room 30") << 30 << QStringLiteral("01 77 88 02 \n面板地址为：01\n面板按键模式");
    QTest::newRow("room 38") << 38
                             << QStringLiteral(
                                    "01 77 88 02 \n面板地址为：01\n面板按键模式为：固定A码\n");
}

void ReceiveMonitorTest::fullBoxCutsTheAppend() {
    QFETCH(int, room);
    QFETCH(QString, appended);
    MonitorRig rig;
    QVERIFY(rig.ready());
    const QString before = rig.leaveRoom(room);
    QVERIFY(rig.burst("01 77 88 02"));
    QCOMPARE(rig.receiveBox.toPlainText().mid(before.size()), appended);
    QCOMPARE(rig.receiveBox.toPlainText().left(before.size()), before);
    // Decoding goes on behind a full box.
    QCOMPARE(rig.keyModeList.currentIndex(), 2);
    QCOMPARE(rig.replyBuffer.text(), QString());
}

void ReceiveMonitorTest::fullBoxShowsNothingMoreUntilCleared() {
    MonitorRig rig;
    QVERIFY(rig.ready());
    // Room 13 fills the box at the first burst, so later bursts add nothing while their modes are
    // still decoded, ending at index 5. After clearing, the next burst is shown whole.
    const QString full = rig.leaveRoom(13);
    QVERIFY(rig.burst("01 77 88 02"));
    QVERIFY(rig.burst("0A"));
    QVERIFY(rig.burst("07 77 88 05"));
    QCOMPARE(rig.receiveBox.toPlainText(), full + QStringLiteral("01 77 88 02 "));
    QCOMPARE(rig.keyModeList.currentIndex(), 5);

    rig.monitor.clearReceiveBox();
    QVERIFY(rig.burst("0A 77 88 04"));
    QCOMPARE(rig.receiveBox.toPlainText(),
             QStringLiteral("0A 77 88 04 \n面板地址为：0A\n面板按键模式为：Modbus模式\n"));
    QCOMPARE(rig.keyModeList.currentIndex(), 4);
}

void ReceiveMonitorTest::typingStopsAtTheLimit_data() {
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("typed");
    // Typed text goes in key by key with keyClicks, and pasted text goes in at once with
    // insertPlainText. The full column says whether the box reached its limit.
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("full");
    QTest::newRow("typed, fits")
        << 6 << QStringLiteral("ABCDE") << false << QStringLiteral("ABCDE") << false;
    QTest::newRow("typed, cut")
        << 3 << QStringLiteral("ABCDE") << false << QStringLiteral("ABC") << true;
    QTest::newRow("typed into a full box") << 0 << QStringLiteral("A") << false << QString() << true;
    // X, a line break (two) and YZ would need five.
    QTest::newRow("pasted, cut after its line break")
        << 3 << QStringLiteral("X\nYZ") << true << QStringLiteral("X\n") << true;
    QTest::newRow("pasted, cut before its line break")
        << 2 << QStringLiteral("X\nYZ") << true << QStringLiteral("X") << false;
    QTest::newRow("pasted Chinese, cut")
        << 2 << QStringLiteral("面板地址") << true << QStringLiteral("面板") << true;
}

void ReceiveMonitorTest::typingStopsAtTheLimit() {
    QFETCH(int, room);
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, kept);
    QFETCH(bool, full);
    MonitorRig rig;
    QVERIFY(rig.ready());
    const QString before = rig.leaveRoom(room);
    rig.receiveBox.moveCursor(QTextCursor::End);
    if (pasted) {
        rig.receiveBox.insertPlainText(typed);
    } else {
        QTest::keyClicks(&rig.receiveBox, typed);
    }
    QCOMPARE(rig.receiveBox.toPlainText(), before + kept);
    // Received cells go on where typing left room (one place: the cell's
    // first digit), and only there.
    QVERIFY(rig.burst("0A"));
    // When one place is left, only the first digit of the cell 0A fits. When the box is full,
    // nothing is added.
    QCOMPARE(rig.receiveBox.toPlainText(), before + kept + (full ? QString() : QStringLiteral("0")));
}

void ReceiveMonitorTest::busyBusLosesNothing() {
    MonitorRig rig;
    QVERIFY(rig.ready());
    std::vector<std::uint8_t> sent;
    for (int i = 0; i < 5000; ++i)
        sent.push_back(static_cast<std::uint8_t>((i * 13 + i / 256) & 0xFF));
    int received = 0;
    connect(&rig.port, &SerialPortObject::byteReceived, this, [&] { ++received; });
    QVERIFY(rig.pty.writeMaster(sent));
    QTRY_COMPARE_WITH_TIMEOUT(received, 5000, 10000);
    QTRY_VERIFY(!rig.burstTimer.isActive());
    rig.monitor.flush();

    QString expected;
    for (std::uint8_t byte : sent)
        expected += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    QString shown = rig.receiveBox.toPlainText();
    QVERIFY(shown.endsWith(QLatin1Char('\n')));
    shown.remove(QLatin1Char('\n'));
    QCOMPARE(shown, expected);
    QCOMPARE(rig.replyBuffer.text(), QString());
}

void ReceiveMonitorTest::boxScrollsToItsEnd() {
    MonitorRig rig;
    QVERIFY(rig.ready());
    rig.receiveBox.resize(200, 80);
    rig.receiveBox.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.receiveBox));
    // Twelve bursts overflow a box of 200 by 80, so a scroll range exists, and the bar must rest
    // at its maximum.
    for (int i = 0; i < 12; ++i) QVERIFY(rig.burst("01 02 03"));
    QScrollBar* bar = rig.receiveBox.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
}

WIDGET_TEST_MAIN(ReceiveMonitorTest)
#include "tst_receive_monitor.moc"
