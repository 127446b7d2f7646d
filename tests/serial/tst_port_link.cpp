// The serial port object over real pseudo-terminals published as ports/ links.

#include <QFile>
#include <QSignalSpy>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <functional>

#include "DataFolder.h"
#include "HexText.h"
#include "PortSend.h"
#include "PortNumberRule.h"
#include "PortStatusText.h"
#include "PtyPair.h"
#include "SerialPortObject.h"
#include "TestDataFolder.h"
#include "TestMain.h"
#include "Timing.h"

Q_DECLARE_METATYPE(PortSettings)

namespace {

// A pty linked as ports/COM3 in a data folder of the test's own, and a port
// object set to number 3.
struct PtyOnCom3 {
    // The folder is declared first and the port last, so the port is destroyed before the pty and
    // the link it opened.
    TestDataFolder folder;
    PtyPair pty;
    SerialPortObject port;

    PtyOnCom3() { port.setSettings({3}); }
    // This stays out of the constructor so that each test can wrap it in QVERIFY and stop at a
    // failed link.
    bool published() { return folder.publish(pty, 3); }
};

// What another program may have left on the line before the tool opens it.
bool leaveLineSevenEvenTwoWithFlowControl(const QString& device) {
    // O_NOCTTY keeps the pty from becoming the test process's controlling terminal, and O_NONBLOCK
    // keeps open from waiting on modem lines.
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    termios t{};
    // ok carries the first failure forward, and close still runs when tcgetattr fails.
    bool ok = tcgetattr(fd, &t) == 0;
    // CSIZE is cleared first because the character size is a field, not a flag. After that, 7
    // bits, parity, two stop bits and RTS/CTS are set, and start must undo all of them.
    t.c_cflag = (t.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
    t.c_iflag |= IXON | IXOFF;
    // Short-circuit evaluation skips tcsetattr when tcgetattr failed. TCSANOW applies the change
    // at once, before the port object opens the line.
    ok = ok && tcsetattr(fd, TCSANOW, &t) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

using PortSteps = std::function<void(PtyOnCom3&)>;
// This registers the lambda type so that the rows of announcesOpenedClosedAndLost can carry steps
// to run on a fresh rig.
Q_DECLARE_METATYPE(PortSteps)

class PortLinkTest : public QObject {
    Q_OBJECT

private slots:
    void settingsAreTakenAdjusted_data();
    void settingsAreTakenAdjusted();
    void freshObjectHasTheWindowsSettings();
    void portNumberRule_data();
    void portNumberRule();
    void openStatusText_data();
    void openStatusText();
    void startOpensTheLinkedDevice();
    void openReportsWhatTheDeviceTook();
    void announcesOpenedClosedAndLost_data();
    void announcesOpenedClosedAndLost();
    void secondStartReopens();
    void startFails_data();
    void startFails();
    void failedStartClosesThePreviousPort();
    void portHeldByAnotherOpenerFails();
    void unplugIsReportedOnceWithoutSpinning();
    void sendOnAPulledDeviceFailsAndReportsItOnce();
    void sendWritesExactBytes_data();
    void sendWritesExactBytes();
    void emptySendWritesNothing();
    void sendOnClosedPortFails();
    void receivedBytesKeepTheirOrder();
    void restartInsideAHandlerDropsTheRestOfTheRead();
};

// A number below 1 is taken as 1, and a negative rate is taken as 0. Odd rates such as 123, and 0
// itself, are kept; start refuses a 0 rate later (see startFails).
void PortLinkTest::settingsAreTakenAdjusted_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("takenNumber");
    QTest::addColumn<int>("takenRate");
    QTest::newRow("port 3 at 9600") << 3 << 9600 << 3 << 9600;
    QTest::newRow("port 1") << 1 << 9600 << 1 << 9600;
    QTest::newRow("port 0 -> 1") << 0 << 9600 << 1 << 9600;
    QTest::newRow("port -2 -> 1") << -2 << 9600 << 1 << 9600;
    QTest::newRow("rate 123 unchanged") << 3 << 123 << 3 << 123;
    QTest::newRow("rate 0") << 3 << 0 << 3 << 0;
    QTest::newRow("rate -1 -> 0") << 3 << -1 << 3 << 0;
}

// setSettings adjusts out-of-range values rather than rejecting them, so only the adjusted number
// and rate are read back.
void PortLinkTest::settingsAreTakenAdjusted() {
    QFETCH(int, number);
    QFETCH(int, rate);
    QFETCH(int, takenNumber);
    QFETCH(int, takenRate);
    SerialPortObject port;
    port.setSettings({number, rate});
    QCOMPARE(port.settings().number, takenNumber);
    QCOMPARE(port.settings().rate, takenRate);
}

// These are the settings and object name a port has before setSettings is ever called; port 1 here
// matches the rig in the receive monitor tests, which publishes COM1 only.
void PortLinkTest::freshObjectHasTheWindowsSettings() {
    SerialPortObject port;
    QCOMPARE(port.objectName(), QStringLiteral("端口1"));
    const PortSettings settings = port.settings();
    QCOMPARE(settings.number, 1);
    QCOMPARE(settings.rate, 9600);
    QCOMPARE(settings.dataBits, 8);
    QVERIFY(settings.stopBits == StopBits::One);
    QVERIFY(settings.parity == Parity::None);
    QCOMPARE(SerialPortObject::kDefaultTimeout.count(), 1000);
    QVERIFY(!port.isOpen());
}

// In the link column, "" publishes nothing, "pty" links a real pty and "dangling" links a missing
// target. An empty expected path means the number names no port.
void PortLinkTest::portNumberRule_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("link");      // "", "pty" or "dangling" for ports/COM<number>
    QTest::addColumn<QString>("expected");  // "link" for the link's own path

    // Without a link, number n maps to /dev/ttyUSB(n-1): 1 gives ttyUSB0 and 12 gives ttyUSB11.
    QTest::newRow("1 without link") << 1 << ""
                                    << "/dev/ttyUSB0";
    QTest::newRow("12 without link") << 12 << ""
                                     << "/dev/ttyUSB11";
    QTest::newRow("3 linked") << 3 << "pty"
                              << "link";
    // The dangling link is still returned, so the path is not checked for existence here; opening
    // it fails later (see the "dangling link" row of startFails).
    QTest::newRow("4 dangling link still wins") << 4 << "dangling"
                                                << "link";
    QTest::newRow("0 names no port") << 0 << ""
                                     << "";
    QTest::newRow("-2 names no port") << -2 << ""
                                      << "";
}

void PortLinkTest::portNumberRule() {
    QFETCH(int, number);
    QFETCH(QString, link);
    QFETCH(QString, expected);
    TestDataFolder folder;
    PtyPair pty;
    if (link == "pty") QVERIFY(folder.publish(pty, number));
    if (link == "dangling") QVERIFY(folder.publishDangling(number));
    // Another number's link must not be taken for this one.
    QVERIFY(folder.publish(pty, number + 10));
    if (expected == "link") expected = folder.linkPath(number);
    // The expected path comes from the test folder, so this passes only while
    // DataFolder::portsPath() names that folder.
    QCOMPARE(QString::fromStdString(devicePathForPort(number, DataFolder::portsPath().toStdString())),
             expected);
}

// Only the parity row changes the last word of the text, and only the StopBits::Two row shows 2
// stop bits.
void PortLinkTest::openStatusText_data() {
    QTest::addColumn<PortSettings>("settings");
    QTest::addColumn<QString>("expected");
    QTest::newRow("3 at 9600") << PortSettings{3, 9600}
                               << QStringLiteral(
                                      "状态：串口号:3,波特率:9600,数据位:8,停止位:1,奇偶效验:假");
    QTest::newRow("1 at 115200")
        << PortSettings{1, 115200}
        << QStringLiteral("状态：串口号:1,波特率:115200,数据位:8,停止位:1,奇偶效验:假");
    QTest::newRow("even parity")
        << PortSettings{12, 19200, 8, StopBits::One, Parity::Even}
        << QStringLiteral("状态：串口号:12,波特率:19200,数据位:8,停止位:1,奇偶效验:真");
    QTest::newRow("seven bits, two stop bits")
        << PortSettings{4, 9600, 7, StopBits::Two, Parity::None}
        << QStringLiteral("状态：串口号:4,波特率:9600,数据位:7,停止位:2,奇偶效验:假");
}

void PortLinkTest::openStatusText() {
    QFETCH(PortSettings, settings);
    QFETCH(QString, expected);
    // The leading :: is needed because the slot of the same name hides the free function inside
    // the class. The closed text does not depend on the row.
    QCOMPARE(::openStatusText(settings), expected);
    QCOMPARE(closedStatusText(), QStringLiteral("状态：串口未打开..."));
}

void PortLinkTest::startOpensTheLinkedDevice() {
    PtyOnCom3 rig;
    rig.pty.forgetLineSpeed();
    QVERIFY(rig.published());
    QVERIFY(leaveLineSevenEvenTwoWithFlowControl(rig.folder.devicePath(3)));
    // This confirms the leftover settings really reached the line, so the checks after start are
    // not trivially true.
    QVERIFY(rig.pty.lineSettings().hardwareFlowControl);
    rig.port.setSettings({3, 9600});
    QVERIFY(rig.port.start());
    QVERIFY(rig.port.isOpen());
    // devicePath reports the ports/ link itself, not the pty it points to.
    QCOMPARE(rig.port.devicePath(), rig.folder.linkPath(3));
    QCOMPARE(rig.pty.lineSpeed(), 9600);
    const PtyPair::LineSettings line = rig.pty.lineSettings();
    QCOMPARE(line.dataBits, 8);
    QVERIFY(!line.parity);
    QVERIFY(!line.twoStopBits);
    QVERIFY(!line.hardwareFlowControl);
    QVERIFY(!line.softwareFlowControl);
    QCOMPARE(::openStatusText(rig.port.settings()),
             QStringLiteral("状态：串口号:3,波特率:9600,数据位:8,停止位:1,奇偶效验:假"));
}

void PortLinkTest::openReportsWhatTheDeviceTook() {
    PtyOnCom3 rig;
    QVERIFY(rig.published());
    // A pseudo-terminal keeps no parity and only 8 data bits; rate and stop
    // bits it keeps.
    rig.port.setSettings({3, 19200, 8, StopBits::Two});
    QVERIFY(rig.port.start());
    const PtyPair::LineSettings line = rig.pty.lineSettings();
    QCOMPARE(rig.pty.lineSpeed(), 19200);
    QVERIFY(line.twoStopBits);
    // The status text is built from settings() read after start, so it shows what the port holds
    // once opened.
    QCOMPARE(::openStatusText(rig.port.settings()),
             QStringLiteral("状态：串口号:3,波特率:19200,数据位:8,停止位:2,奇偶效验:假"));
}

// Each row runs on a rig with COM3 linked and COM7 dangling, and the expected signals are listed
// in exact order. A second start announces closed and then opened. A failed start announces
// nothing of its own but closes a port already open. A pulled device announces lost, and the stop
// after it adds nothing.
void PortLinkTest::announcesOpenedClosedAndLost_data() {
    QTest::addColumn<PortSteps>("steps");
    QTest::addColumn<QStringList>("announced");
    QTest::newRow("start") << PortSteps([](PtyOnCom3& r) { r.port.start(); })
                           << QStringList{"opened"};
    QTest::newRow("start, stop") << PortSteps([](PtyOnCom3& r) {
        r.port.start();
        r.port.stop();
    }) << QStringList{"opened", "closed"};
    QTest::newRow("a second start reopens") << PortSteps([](PtyOnCom3& r) {
        r.port.start();
        r.port.start();
    }) << QStringList{"opened", "closed", "opened"};
    QTest::newRow("stop while closed")
        << PortSteps([](PtyOnCom3& r) { r.port.stop(); }) << QStringList{};
    QTest::newRow("failed start") << PortSteps([](PtyOnCom3& r) {
        r.port.setSettings({7});
        r.port.start();
    }) << QStringList{};
    QTest::newRow("failed start after an open one") << PortSteps([](PtyOnCom3& r) {
        r.port.start();
        r.port.setSettings({7});
        r.port.start();
    }) << QStringList{"opened", "closed"};
    QTest::newRow("device pulled") << PortSteps([](PtyOnCom3& r) {
        r.port.start();
        r.pty.closeMaster();
        // A failing QVERIFY inside the lambda returns only from the lambda. The test goes on to
        // the comparison of announced signals.
        QVERIFY(QTest::qWaitFor([&r] { return !r.port.isOpen(); }, 5000));
        r.port.stop();
    }) << QStringList{"opened", "lost"};
}

// Each handler also checks isOpen at the moment its signal fires: open for opened, closed for
// closed and lost.
void PortLinkTest::announcesOpenedClosedAndLost() {
    QFETCH(PortSteps, steps);
    QFETCH(QStringList, announced);
    PtyOnCom3 rig;
    QVERIFY(rig.published());
    QVERIFY(rig.folder.publishDangling(7));
    QStringList heard;
    connect(&rig.port, &SerialPortObject::opened, this, [&] {
        QVERIFY(rig.port.isOpen());
        heard << QStringLiteral("opened");
    });
    connect(&rig.port, &SerialPortObject::closed, this, [&] {
        QVERIFY(!rig.port.isOpen());
        heard << QStringLiteral("closed");
    });
    connect(&rig.port, &SerialPortObject::portLost, this, [&] {
        QVERIFY(!rig.port.isOpen());
        heard << QStringLiteral("lost");
    });
    steps(rig);
    QCOMPARE(heard, announced);
}

// Starting twice with the same settings succeeds. After switching to 5 at 19200, the next start
// moves to the second pty and frees the first, which another object can then open.
void PortLinkTest::secondStartReopens() {
    TestDataFolder folder;
    PtyPair first;
    PtyPair second;
    QVERIFY(folder.publish(first, 3));
    QVERIFY(folder.publish(second, 5));
    SerialPortObject port;
    port.setSettings({3});
    QVERIFY(port.start());
    QVERIFY(port.start());
    QVERIFY(port.isOpen());

    // A new number and rate take effect on the next start; the old device is free.
    port.setSettings({5, 19200});
    QVERIFY(port.start());
    QCOMPARE(second.lineSpeed(), 19200);
    SerialPortObject other;
    other.setSettings({3});
    QVERIFY(other.start());

    // The spy is created after every start, so only the 0x5A written below is counted.
    QSignalSpy received(&port, &SerialPortObject::received);
    QVERIFY(second.writeMaster(hexBytes("5A")));
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toByteArray(), QByteArray("\x5A"));
}

void PortLinkTest::startFails_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("dataBits");
    // Parity is an int column so that 5, which matches no named value, can be cast to Parity
    // below.
    QTest::addColumn<int>("parity");
    QTest::newRow("dangling link") << 4 << 9600 << 8 << 0;
    QTest::newRow("rate 0 refused") << 3 << 0 << 8 << 0;
    QTest::newRow("data bits 9 refused") << 3 << 9600 << 9 << 0;
    QTest::newRow("parity scheme 5 refused") << 3 << 9600 << 8 << 5;
}

// Every row fails at start, and a send afterwards also fails. A second object then opens COM3,
// which shows that the failed attempt left the device free.
void PortLinkTest::startFails() {
    QFETCH(int, number);
    QFETCH(int, baud);
    QFETCH(int, dataBits);
    QFETCH(int, parity);
    PtyOnCom3 rig;
    QVERIFY(rig.published());
    QVERIFY(rig.folder.publishDangling(4));
    rig.port.setSettings({number, baud, dataBits, StopBits::One, static_cast<Parity>(parity)});
    QVERIFY(!rig.port.start());
    QVERIFY(!rig.port.isOpen());
    QVERIFY(!sendAndWait(rig.port, hexBytes("01")));
    // Nothing is left holding the device.
    SerialPortObject other;
    other.setSettings({3});
    QVERIFY(other.start());
}

// The failing start for 7 closes the open COM3 first, so the other object can take COM3.
void PortLinkTest::failedStartClosesThePreviousPort() {
    PtyOnCom3 rig;
    QVERIFY(rig.published());
    QVERIFY(rig.folder.publishDangling(7));
    QVERIFY(rig.port.start());
    rig.port.setSettings({7});
    QVERIFY(!rig.port.start());
    QVERIFY(!rig.port.isOpen());
    SerialPortObject other;
    other.setSettings({3});
    QVERIFY(other.start());
}

// The late opener is refused twice, so the first refusal leaves nothing behind that would let a
// retry through. The holder can still send afterwards.
void PortLinkTest::portHeldByAnotherOpenerFails() {
    PtyOnCom3 rig;
    QVERIFY(rig.published());
    SerialPortObject& holder = rig.port;
    QVERIFY(holder.start());
    SerialPortObject late;
    late.setSettings({3});
    QVERIFY(!late.start());
    QVERIFY(!late.start());
    QVERIFY(!late.isOpen());
    // The holder is not disturbed.
    QVERIFY(sendAndWait(holder, hexBytes("AA 55")));
    QCOMPARE(rig.pty.readMaster(100), hexBytes("AA 55"));
}

void PortLinkTest::unplugIsReportedOnceWithoutSpinning() {
    PtyOnCom3 rig;
    QVERIFY(rig.published());
    QVERIFY(rig.port.start());
    QSignalSpy lost(&rig.port, &SerialPortObject::portLost);

    rig.pty.closeMaster();
    QTRY_COMPARE(lost.count(), 1);
    QVERIFY(!rig.port.isOpen());

    // A pulled device that keeps signalling would be reported again and again
    // and keep the thread busy; watch a while.
    const double cpuShare = cpuShareWhileWaiting(200);
    QCOMPARE(lost.count(), 1);
    QVERIFY2(cpuShare < 0.5, qPrintable(QStringLiteral("%1 of the time on the CPU").arg(cpuShare)));
    QVERIFY(!sendAndWait(rig.port, hexBytes("01")));
}

void PortLinkTest::sendOnAPulledDeviceFailsAndReportsItOnce() {
    PtyOnCom3 rig;
    QVERIFY(rig.published());
    QVERIFY(rig.port.start());
    QSignalSpy lost(&rig.port, &SerialPortObject::portLost);
    rig.pty.closeMaster();
    // No event has run since the pull: the send itself meets the failure.
    QVERIFY(!sendAndWait(rig.port, hexBytes("FD 66 66 66 66 DD DD DD CF")));
    QTRY_COMPARE(lost.count(), 1);
    QVERIFY(!rig.port.isOpen());
    // Queued events get 50 ms to run, which would surface a second lost report if there were one.
    QTest::qWait(50);
    QCOMPARE(lost.count(), 1);
}

// Rows are spaced hex text that the test turns into bytes with hexBytes.
void PortLinkTest::sendWritesExactBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("read panel information") << QByteArray("FD 66 66 66 66 DD DD DD CF");
    QTest::newRow("two bytes") << QByteArray("AB C0");
    QTest::newRow("zero byte") << QByteArray("00");
    QByteArray long_;
    for (int i = 0; i < 600; ++i)
        long_ += QByteArray::number((i * 37 + 11) & 0xFF, 16).rightJustified(2, '0') + ' ';
    QTest::newRow("600 bytes") << long_.trimmed();
}

void PortLinkTest::sendWritesExactBytes() {
    QFETCH(QByteArray, bytes);
    PtyOnCom3 rig;
    QVERIFY(rig.published());
    QVERIFY(rig.port.start());
    const auto expected = hexBytes(bytes.constData());
    QVERIFY(sendAndWait(rig.port, expected));
    QCOMPARE(rig.pty.readMaster(100), expected);
}

void PortLinkTest::emptySendWritesNothing() {
    PtyOnCom3 rig;
    QVERIFY(rig.published());
    QVERIFY(rig.port.start());
    // On an open port, an empty send counts as success but puts no byte on the line.
    QVERIFY(sendAndWait(rig.port, {}));
    QVERIFY(rig.pty.readMaster(50).empty());
}

void PortLinkTest::sendOnClosedPortFails() {
    PtyOnCom3 rig;
    QVERIFY(rig.published());
    QVERIFY(!sendAndWait(rig.port, hexBytes("FD 66 CF")));
    // On a closed port, even an empty send fails.
    QVERIFY(!sendAndWait(rig.port, {}));
    QVERIFY(rig.pty.readMaster(50).empty());
}

void PortLinkTest::receivedBytesKeepTheirOrder() {
    PtyOnCom3 rig;
    QVERIFY(rig.published());
    rig.port.setSettings({3, 115200});
    QVERIFY(rig.port.start());
    std::vector<std::uint8_t> sent;
    for (int i = 0; i < 10000; ++i)
        sent.push_back(static_cast<std::uint8_t>((i * 7 + i / 256) & 0xFF));
    std::vector<std::uint8_t> received;
    connect(&rig.port, &SerialPortObject::received, this,
            [&received](const QByteArray& bytes) { received.insert(received.end(), bytes.begin(), bytes.end()); });
    QVERIFY(rig.pty.writeMaster(sent));
    // All 10000 bytes get up to 10 s, and they may arrive split over many received signals.
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), sent.size(), 10000);
    QVERIFY(received == sent);
}

void PortLinkTest::restartInsideAHandlerDropsTheRestOfTheRead() {
    PtyOnCom3 rig;
    QVERIFY(rig.published());
    QVERIFY(rig.port.start());
    QList<QByteArray> received;
    connect(&rig.port, &SerialPortObject::received, this, [&](const QByteArray& bytes) {
        received << bytes;
        // Calling start from inside the port's own received signal reopens the port. The bytes
        // left from that read are dropped, so the first chunk is a prefix of 01..05 and may be all
        // five.
        if (received.size() == 1) QVERIFY(rig.port.start());
    });
    // Five reads at most, handed over together or not.
    for (const char* byte : {"01", "02", "03", "04", "05"}) QVERIFY(rig.pty.writeMaster(hexBytes(byte)));
    QTRY_COMPARE(received.size(), 1);
    QVERIFY(QByteArray::fromHex("0102030405").startsWith(received.at(0)));
    // Bytes sent after the restart arrive; those of the old opening do not.
    QVERIFY(rig.pty.writeMaster(hexBytes("0A")));
    QTRY_COMPARE(received.size(), 2);
    // Only 0A, written after the reopening, arrives as the second chunk.
    QCOMPARE(received.at(1), QByteArray::fromHex("0A"));
}

WIDGET_TEST_MAIN(PortLinkTest)
#include "tst_port_link.moc"
