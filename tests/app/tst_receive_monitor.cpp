// The receive path with real widgets: the burst monitor and the receive
// monitor that shows what it reports, fed through a pty with real timing, or
// directly with reads stamped by the test. The box shows each line break
// (CR LF) as one '\n' in toPlainText().

#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "BurstMonitor.h"
#include "HexText.h"
#include "PtyPair.h"
#include "ReceiveMonitor.h"
#include "SerialPortObject.h"
#include "TestDataFolder.h"
#include "TestMain.h"

using namespace std::chrono_literals;

namespace {

// A text the box counts as `count` characters: lines of 18 characters, each
// line break counting two.
QString textOfCount(int count) {
    QString text;
    while (count >= 20) {
        text += QString(18, QLatin1Char('A')) + QLatin1Char('\n');
        count -= 20;
    }
    return text + QString(count, QLatin1Char('B'));
}

QByteArray bytesOf(const char* spacedHex) {
    return QByteArray::fromHex(QByteArray(spacedHex).replace(' ', ""));
}

struct MonitorWidgets {
    QPlainTextEdit receiveBox;
    QComboBox keyModeList;
    BurstMonitor burstMonitor;
    const QTimer& burstTimer = burstMonitor.burstTimer();
    ReceiveMonitor monitor{&receiveBox, &keyModeList};
    QSignalSpy bursts{&burstMonitor, &BurstMonitor::burstClosed};

    MonitorWidgets() {
        receiveBox.setObjectName(QStringLiteral("编辑框4"));
        keyModeList.setObjectName(QStringLiteral("组合框1"));
        QObject::connect(&burstMonitor, &BurstMonitor::bytesReceived, &monitor,
                         &ReceiveMonitor::showBytes);
        QObject::connect(&burstMonitor, &BurstMonitor::burstClosed, &monitor,
                         &ReceiveMonitor::showBurstEnd);
        keyModeList.addItems({QStringLiteral("自定义A码"), QStringLiteral("自定义AB码"),
                              QStringLiteral("固定A码"), QStringLiteral("固定AB码"),
                              QStringLiteral("Modbus模式"), QStringLiteral("单双击模式")});
    }

    // Fills the box so that room characters are left; returns what it holds.
    QString leaveRoom(int room) {
        const QString held = textOfCount(ReceiveMonitor::kReceiveBoxLimit - room);
        receiveBox.setPlainText(held);
        return held;
    }
};

struct MonitorRig : MonitorWidgets {
    TestDataFolder folder;
    PtyPair pty;
    SerialPortObject port;
    int receivedBytes = 0;

    MonitorRig() {
        burstMonitor.listenTo(port);
        QObject::connect(&port, &SerialPortObject::received,
                         [this](const QByteArray& bytes) { receivedBytes += bytes.size(); });
        if (folder.publish(pty, 1)) {
            port.setSettings({1, 115200});
            port.start();
        }
    }
    bool ready() const { return port.isOpen(); }

    // Writes the bytes as one burst and waits for it to close.
    bool burst(const char* spacedHex) {
        const int before = bursts.count();
        if (!pty.writeMaster(hexBytes(spacedHex))) return false;
        if (!QTest::qWaitFor([&] { return bursts.count() > before; }, 5000)) return false;
        monitor.flush();
        return true;
    }
};

// Holds the window's thread as a long handler would: nothing is handled meanwhile.
void busyUntil(const QElapsedTimer& clock, qint64 ms) {
    // Yielding leaves the other core's work, and the kernel's delivery of
    // the written bytes, their turn.
    while (clock.elapsed() < ms) std::this_thread::yield();
}

QList<QByteArray> burstBytes(const QSignalSpy& spy) {
    QList<QByteArray> bytes;
    for (const QList<QVariant>& signal : spy) bytes << signal.at(0).toByteArray();
    return bytes;
}


// The box's text built byte by byte, by a reader who knows when each byte
// arrived: a burst ends at the first byte that came 11 ms or more after its
// first one, or at the end of the stream.
class ReferenceText {
public:
    void receive(const QByteArray& bytes, ArrivalTime arrival) {
        for (char byte : bytes) {
            if (inBurst_ && arrival >= burstEnd_) closeBurst();
            if (!inBurst_) {
                inBurst_ = true;
                burstEnd_ = arrival + 11ms;
            }
            text_ += hexCell(byte) + QLatin1Char(' ');
            burst_ += byte;
        }
    }
    void closeBurst() {
        if (!inBurst_) return;
        inBurst_ = false;
        text_ += QStringLiteral("\r\n");
        if (burst_.size() == 4 && burst_[1] == '\x77' && burst_[2] == '\x88') {
            const auto code = static_cast<unsigned char>(burst_[3]);
            text_ += QStringLiteral("面板地址为：") + hexCell(burst_[0]) + QStringLiteral("\r\n") +
                     (code < kModeTexts.size() ? kModeTexts[code] : QString()) +
                     QStringLiteral("\r\n");
        }
        burst_.clear();
    }
    void note(const QString& text) {
        if (!text_.isEmpty() && !text_.endsWith(QLatin1Char('\n'))) text_ += QStringLiteral("\r\n");
        text_ += text + QStringLiteral("\r\n");
    }
    // The newest part of at most `limit` characters that begins at a line
    // start or a whole number of cells (three characters) into a line's text,
    // as the box shows it.
    QString newest(int limit) const {
        const qsizetype least = text_.size() - limit;
        qsizetype cut = least <= 0 ? 0 : text_.size();
        for (qsizetype lineStart = 0; least > 0 && lineStart < text_.size();) {
            const qsizetype lineFeed = text_.indexOf(QLatin1Char('\n'), lineStart);
            const qsizetype next = lineFeed < 0 ? text_.size() : lineFeed + 1;
            const qsizetype textEnd = lineFeed < 0 ? text_.size() : lineFeed - 1;
            qsizetype cell = lineStart;
            while (cell < textEnd && cell < least) cell += 3;
            if (cell < textEnd) {
                cut = cell;
                break;
            }
            if (next >= least) {
                cut = next;
                break;
            }
            lineStart = next;
        }
        return text_.mid(cut).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

private:
    static QString hexCell(char byte) {
        return QStringLiteral("%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')).toUpper();
    }
    inline static const std::vector<QString> kModeTexts{
        QStringLiteral("面板按键模式为：自定义A码"), QStringLiteral("面板按键模式为：自定义AB码"),
        QStringLiteral("面板按键模式为：固定A码"),   QStringLiteral("面板按键模式为：固定AB码"),
        QStringLiteral("面板按键模式为：Modbus模式"), QStringLiteral("面板按键模式为：单双击模式")};

    QString text_;
    bool inBurst_ = false;
    ArrivalTime burstEnd_;
    QByteArray burst_;
};

}  // namespace

class ReceiveMonitorTest : public QObject {
    Q_OBJECT

private slots:
    void burstIsShownAndDecoded_data();
    void burstIsShownAndDecoded();
    void burstsApartAreLinesApart();
    void burstClosesOnePeriodAfterItsFirstByteArrived();
    void lateThreadStillSplitsByArrival_data();
    void lateThreadStillSplitsByArrival();
    void readQueuedBeforeTheTickCountsFirst();
    void withoutWidgetsBurstsStillClose();
    void clearDuringBurstKeepsItsEnding();
    void clearDropsCellsNotYetShown();
    void fullBoxDropsTheOldest_data();
    void fullBoxDropsTheOldest();
    void fullBoxKeepsShowingTheNewest();
    void boxHoldsTheNewestOfALongStream_data();
    void boxHoldsTheNewestOfALongStream();
    void typingStopsAtTheLimit_data();
    void typingStopsAtTheLimit();
    void busyBusLosesNothing();
    void nestedLoopInAHandlerKeepsTheOrder();
    void boxScrollsToItsEnd();
};

void ReceiveMonitorTest::burstIsShownAndDecoded_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("selectionBefore");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("selectionAfter");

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
    QCOMPARE(rig.receiveBox.toPlainText(), shown);
    QCOMPARE(rig.keyModeList.currentIndex(), selectionAfter);
    QCOMPARE(burstBytes(rig.bursts), QList<QByteArray>{bytesOf(bytes.constData())});
    QVERIFY(!rig.burstTimer.isActive());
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
    QCOMPARE(rig.keyModeList.currentIndex(), 4);
}

void ReceiveMonitorTest::burstClosesOnePeriodAfterItsFirstByteArrived() {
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
    // Each read as the reader stamped it; how the stream falls into reads
    // depends on the machine, the rule for cutting it does not.
    std::vector<std::pair<int, ArrivalTime>> reads;
    connect(&rig.port, &SerialPortObject::received, this,
            [&](const QByteArray& bytes, ArrivalTime at) { reads.emplace_back(bytes.size(), at); });
    ArrivalTime firstClose;
    connect(&rig.burstMonitor, &BurstMonitor::burstClosed, this, [&] {
        if (firstClose == ArrivalTime()) firstClose = ArrivalClock::now();
    });
    writer.start(3);
    QTRY_VERIFY(written == kBytes && !rig.burstTimer.isActive() && rig.receivedBytes == kBytes);
    rig.monitor.flush();

    QVERIFY(firstClose - reads.front().second >= BurstMonitor::kBurstPeriod);
    // Every burst holds only reads that arrived within a period of its first.
    std::size_t read = 0;
    for (const QByteArray& burst : burstBytes(rig.bursts)) {
        const ArrivalTime first = reads.at(read).second;
        for (int taken = 0; taken < burst.size(); taken += reads.at(read++).first) {
            QVERIFY(reads.at(read).second - first < BurstMonitor::kBurstPeriod);
        }
    }
    QCOMPARE(read, reads.size());
    QStringList lines = rig.receiveBox.toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.size(), rig.bursts.size());
    QString cells;
    for (int i = 0; i < kBytes; ++i)
        cells += QStringLiteral("%1 ").arg(0x10 + i, 2, 16, QLatin1Char('0')).toUpper();
    QCOMPARE(lines.join(QString()), cells);
}

void ReceiveMonitorTest::lateThreadStillSplitsByArrival_data() {
    // Each write is "ms:bytes", its time after the first write; the window's
    // thread is held from the first write until holdMs, well after the
    // last burst's end.
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("bursts");

    // The reader has to take the first reply before the second is written:
    // 300 ms is far more than it needs however busy the machine.
    QTest::newRow("a reply handled 400 ms late")
        << QStringList{"0:01 77 88 05"} << 400
        << QStringLiteral("01 77 88 05 \n面板地址为：01\n面板按键模式为：单双击模式\n")
        << QStringList{"01 77 88 05"};
    QTest::newRow("two replies 300 ms apart, handled together")
        << QStringList{"0:01 77 88 02", "300:03 77 88 04"} << 400
        << QStringLiteral("01 77 88 02 \n面板地址为：01\n面板按键模式为：固定A码\n"
                          "03 77 88 04 \n面板地址为：03\n面板按键模式为：Modbus模式\n")
        << QStringList{"01 77 88 02", "03 77 88 04"};
}

void ReceiveMonitorTest::lateThreadStillSplitsByArrival() {
    QFETCH(QStringList, writes);
    QFETCH(int, holdMs);
    QFETCH(QString, shown);
    QFETCH(QStringList, bursts);
    MonitorRig rig;
    QVERIFY(rig.ready());
    QElapsedTimer clock;
    clock.start();
    for (const QString& write : writes) {
        const QStringList parts = write.split(QLatin1Char(':'));
        busyUntil(clock, parts[0].toInt());
        QVERIFY(rig.pty.writeMaster(hexBytes(parts[1])));
    }
    busyUntil(clock, holdMs);
    // How soon after the release the bursts close depends on the machine's
    // load; bench_receive measures the delay from arrival.
    QTRY_COMPARE(rig.bursts.count(), bursts.size());
    rig.monitor.flush();
    QCOMPARE(rig.receiveBox.toPlainText(), shown);
    QList<QByteArray> expected;
    for (const QString& burst : bursts) expected << bytesOf(burst.toLatin1().constData());
    QCOMPARE(burstBytes(rig.bursts), expected);
}

void ReceiveMonitorTest::readQueuedBeforeTheTickCountsFirst() {
    // The window's thread gets to a read that arrived within the burst and
    // to the burst's expired tick at the same time: the read still belongs
    // to the burst.
    MonitorWidgets widgets;
    const ArrivalTime start = ArrivalClock::now();
    widgets.burstMonitor.receive(bytesOf("0A 77"), start);
    QMetaObject::invokeMethod(
        &widgets.burstMonitor, [&] { widgets.burstMonitor.receive(bytesOf("88 05"), start + 4ms); },
        Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    busyUntil(clock, 30);
    QTRY_COMPARE(widgets.bursts.count(), 1);
    QCOMPARE(widgets.bursts.at(0).at(0).toByteArray(), bytesOf("0A 77 88 05"));
    QCOMPARE(widgets.keyModeList.currentIndex(), 5);
}

void ReceiveMonitorTest::withoutWidgetsBurstsStillClose() {
    BurstMonitor monitor;
    QSignalSpy bursts(&monitor, &BurstMonitor::burstClosed);
    const ArrivalTime now = ArrivalClock::now();
    monitor.receive(bytesOf("01 77"), now - 30ms);
    monitor.receive(bytesOf("88 02"), now - 25ms);
    monitor.receive(bytesOf("03"), now);
    QCOMPARE(burstBytes(bursts), QList<QByteArray>{bytesOf("01 77 88 02")});
    QTRY_COMPARE(bursts.count(), 2);
    QCOMPARE(bursts.at(1).at(0).toByteArray(), bytesOf("03"));
    QVERIFY(!monitor.burstTimer().isActive());
}

void ReceiveMonitorTest::clearDuringBurstKeepsItsEnding() {
    MonitorRig rig;
    QVERIFY(rig.ready());
    rig.receiveBox.setPlainText(QStringLiteral("typed by the user"));
    QPushButton clearButton(QStringLiteral("清空→"));
    connect(&clearButton, &QPushButton::clicked, &rig.monitor, &ReceiveMonitor::clearReceiveBox);
    clearButton.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clearButton));
    connect(&rig.port, &SerialPortObject::received, this, [&] {
        if (rig.receivedBytes == 4) {
            rig.monitor.flush();
            QCOMPARE(rig.receiveBox.toPlainText(), QStringLiteral("typed by the user01 77 88 03 "));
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
    MonitorWidgets widgets;
    widgets.burstMonitor.receiveByte(0x11);
    widgets.burstMonitor.receiveByte(0x22);
    widgets.monitor.clearReceiveBox();
    widgets.monitor.flush();
    QCOMPARE(widgets.receiveBox.toPlainText(), QString());
    QTRY_COMPARE(widgets.bursts.count(), 1);
    QCOMPARE(widgets.bursts.at(0).at(0).toByteArray(), bytesOf("11 22"));
    widgets.monitor.flush();
    QCOMPARE(widgets.receiveBox.toPlainText(), QStringLiteral("\n"));
}

void ReceiveMonitorTest::fullBoxDropsTheOldest_data() {
    // The box holds lines of 18 characters (20 with the line break, 19 in
    // plain text); the burst 01 77 88 02 brings 12 + 2 + 6 + 2 + 2 + 12 + 2 =
    // 38 characters. Whole lines go first, then whole cells of the next one.
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("droppedPlain");
    QTest::newRow("room 38: nothing goes") << 38 << 0;
    QTest::newRow("room 37: one cell of the first line") << 37 << 3;
    QTest::newRow("room 33: two cells") << 33 << 6;
    QTest::newRow("room 20: a cell would leave only its line break") << 20 << 19;
    QTest::newRow("room 18: the first line") << 18 << 19;
    QTest::newRow("room 17: a line and a cell") << 17 << 22;
    QTest::newRow("room 0: two lines") << 0 << 38;
}

void ReceiveMonitorTest::fullBoxDropsTheOldest() {
    QFETCH(int, room);
    QFETCH(int, droppedPlain);
    MonitorRig rig;
    QVERIFY(rig.ready());
    const QString before = rig.leaveRoom(room);
    QVERIFY(rig.burst("01 77 88 02"));
    QCOMPARE(rig.receiveBox.toPlainText(),
             before.mid(droppedPlain) +
                 QStringLiteral("01 77 88 02 \n面板地址为：01\n面板按键模式为：固定A码\n"));
    QCOMPARE(rig.keyModeList.currentIndex(), 2);
}

void ReceiveMonitorTest::fullBoxKeepsShowingTheNewest() {
    MonitorWidgets widgets;
    ArrivalTime at = ArrivalClock::now() - 1s;
    for (char value : {'\x11', '\x22', '\x33', '\x44'}) {
        widgets.burstMonitor.receive(QByteArray(3000, value), at);
        widgets.monitor.flush();
        at += 20ms;
    }
    widgets.burstMonitor.closeBurst();
    widgets.monitor.flush();
    const QString shown = widgets.receiveBox.toPlainText();
    QVERIFY(shown.endsWith(QStringLiteral("33 \n") + QStringLiteral("44 ").repeated(3000) +
                           QLatin1Char('\n')));
    // 9000 + 2 characters a line: the box holds the last two lines and the
    // newest 664 cells of the one before, with its line break.
    QCOMPARE(shown.size() + shown.count(QLatin1Char('\n')), 2 * 9002 + 664 * 3 + 2);
}

void ReceiveMonitorTest::boxHoldsTheNewestOfALongStream_data() {
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 16") << 16u;
    QTest::newRow("seed 2026") << 2026u;
}

void ReceiveMonitorTest::boxHoldsTheNewestOfALongStream() {
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    MonitorWidgets widgets;
    ReferenceText reference;
    ArrivalTime at = ArrivalClock::now() - 1h;
    auto feed = [&](const QByteArray& bytes) {
        widgets.burstMonitor.receive(bytes, at);
        reference.receive(bytes, at);
    };
    for (int read = 0; read < 400; ++read) {
        at += std::chrono::microseconds(random.bounded(25000));
        const int kind = static_cast<int>(random.bounded(20));
        if (kind == 0) {
            // A reply, alone in its burst.
            at += 12ms;
            const char reply[] = {static_cast<char>(random.bounded(256)), '\x77', '\x88',
                                  static_cast<char>(random.bounded(8))};
            feed(QByteArray(reply, sizeof reply));
            at += 12ms;
        } else if (kind == 1) {
            const QString note = QStringLiteral("命令未完成");
            widgets.monitor.appendNote(note);
            reference.note(note);
        } else {
            QByteArray bytes(kind == 2 ? 6000 + random.bounded(4000) : 1 + random.bounded(500),
                             Qt::Uninitialized);
            for (char& byte : bytes) byte = static_cast<char>(random.bounded(256));
            feed(bytes);
        }
        if (random.bounded(3) == 0) widgets.monitor.flush();
    }
    widgets.burstMonitor.closeBurst();
    reference.closeBurst();
    widgets.monitor.flush();
    QCOMPARE(widgets.receiveBox.toPlainText(), reference.newest(ReceiveMonitor::kReceiveBoxLimit));
}

void ReceiveMonitorTest::typingStopsAtTheLimit_data() {
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("typed, fits") << 6 << QStringLiteral("ABCDE") << false << QStringLiteral("ABCDE");
    QTest::newRow("typed, cut") << 3 << QStringLiteral("ABCDE") << false << QStringLiteral("ABC");
    QTest::newRow("typed into a full box") << 0 << QStringLiteral("A") << false << QString();
    // X, a line break (two) and YZ would need five.
    QTest::newRow("pasted, cut after its line break")
        << 3 << QStringLiteral("X\nYZ") << true << QStringLiteral("X\n");
    QTest::newRow("pasted, cut before its line break")
        << 2 << QStringLiteral("X\nYZ") << true << QStringLiteral("X");
    QTest::newRow("pasted Chinese, cut")
        << 2 << QStringLiteral("面板地址") << true << QStringLiteral("面板");
}

void ReceiveMonitorTest::typingStopsAtTheLimit() {
    QFETCH(int, room);
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, kept);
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
    // A received cell and its line break (five) push out the first two cells
    // of the oldest line, whatever room typing left.
    QVERIFY(rig.burst("0A"));
    QCOMPARE(rig.receiveBox.toPlainText(), before.mid(6) + kept + QStringLiteral("0A \n"));
}

void ReceiveMonitorTest::busyBusLosesNothing() {
    MonitorRig rig;
    QVERIFY(rig.ready());
    std::vector<std::uint8_t> sent;
    for (int i = 0; i < 5000; ++i)
        sent.push_back(static_cast<std::uint8_t>((i * 13 + i / 256) & 0xFF));
    QVERIFY(rig.pty.writeMaster(sent));
    QTRY_COMPARE_WITH_TIMEOUT(rig.receivedBytes, 5000, 10000);
    QTRY_VERIFY(!rig.burstTimer.isActive());
    rig.monitor.flush();

    QString expected;
    for (std::uint8_t byte : sent)
        expected += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    QString shown = rig.receiveBox.toPlainText();
    QVERIFY(shown.endsWith(QLatin1Char('\n')));
    shown.remove(QLatin1Char('\n'));
    QCOMPARE(shown, expected);
}

void ReceiveMonitorTest::nestedLoopInAHandlerKeepsTheOrder() {
    MonitorRig rig;
    QVERIFY(rig.ready());
    QByteArray seen;
    connect(&rig.port, &SerialPortObject::received, this, [&](const QByteArray& bytes) {
        const bool first = seen.isEmpty();
        seen += bytes;
        if (!first) return;
        // A handler that waits in an event loop of its own while more comes.
        rig.pty.writeMaster(hexBytes("03"));
        QEventLoop loop;
        QTimer::singleShot(40, &loop, &QEventLoop::quit);
        loop.exec();
    });
    QVERIFY(rig.pty.writeMaster(hexBytes("01")));
    QVERIFY(rig.pty.writeMaster(hexBytes("02")));
    QTRY_COMPARE(seen.size(), 3);
    QCOMPARE(seen, bytesOf("01 02 03"));
}

void ReceiveMonitorTest::boxScrollsToItsEnd() {
    MonitorRig rig;
    QVERIFY(rig.ready());
    rig.receiveBox.resize(200, 80);
    rig.receiveBox.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.receiveBox));
    for (int i = 0; i < 12; ++i) QVERIFY(rig.burst("01 02 03"));
    QScrollBar* bar = rig.receiveBox.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
}

WIDGET_TEST_MAIN(ReceiveMonitorTest)
#include "tst_receive_monitor.moc"
