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

using Setter = std::function<int(SerialPortObject&, int)>;
Q_DECLARE_METATYPE(Setter)

namespace {

// A setter with the getter that reads back what it stored.
Setter storedBy(void (SerialPortObject::*set)(int), int (SerialPortObject::*get)() const) {
    return [set, get](SerialPortObject& p, int v) {
        (p.*set)(v);
        return (p.*get)();
    };
}

// A pty linked as ports/COM3 in a data folder of the test's own, and a port
// object set to number 3.
struct PtyOnCom3 {
    TestDataFolder folder;
    PtyPair pty;
    SerialPortObject port;

    PtyOnCom3() { port.setPortNumber(3); }
    bool published() { return folder.publish(pty, 3); }
};

// What another program may have left on the line before the tool opens it.
bool leaveLineSevenEvenTwoWithFlowControl(const QString& device) {
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    termios t{};
    bool ok = tcgetattr(fd, &t) == 0;
    t.c_cflag = (t.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
    t.c_iflag |= IXON | IXOFF;
    ok = ok && tcsetattr(fd, TCSANOW, &t) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

class PortLinkTest : public QObject {
    Q_OBJECT

private slots:
    void settingsAreStoredAdjusted_data();
    void settingsAreStoredAdjusted();
    void freshObjectHasTheWindowsSettings();
    void portNumberRule_data();
    void portNumberRule();
    void openStatusText_data();
    void openStatusText();
    void startOpensTheLinkedDevice();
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

void PortLinkTest::settingsAreStoredAdjusted_data() {
    QTest::addColumn<Setter>("setter");
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("stored");

    const Setter port = storedBy(&SerialPortObject::setPortNumber, &SerialPortObject::portNumber);
    const Setter baud = storedBy(&SerialPortObject::setBaudRate, &SerialPortObject::baudRate);
    const Setter stop = storedBy(&SerialPortObject::setStopBits, &SerialPortObject::stopBits);
    const Setter data = storedBy(&SerialPortObject::setDataBits, &SerialPortObject::dataBits);
    const Setter timeout = [](SerialPortObject& p, int v) {
        p.setTimeout(std::chrono::milliseconds{v});
        return static_cast<int>(p.timeout().count());
    };
    QTest::newRow("port 3") << port << 3 << 3;
    QTest::newRow("port 1") << port << 1 << 1;
    QTest::newRow("port 0 -> 1") << port << 0 << 1;
    QTest::newRow("port -2 -> 1") << port << -2 << 1;
    QTest::newRow("baud 9600") << baud << 9600 << 9600;
    QTest::newRow("baud 123 unchanged") << baud << 123 << 123;
    QTest::newRow("baud 0") << baud << 0 << 0;
    QTest::newRow("baud -1 -> 0") << baud << -1 << 0;
    QTest::newRow("stop 1") << stop << 1 << 1;
    QTest::newRow("stop 2") << stop << 2 << 2;
    QTest::newRow("stop 3") << stop << 3 << 3;
    QTest::newRow("stop 0 -> 1") << stop << 0 << 1;
    QTest::newRow("stop 7 -> 3") << stop << 7 << 3;
    QTest::newRow("stop -5 -> 1") << stop << -5 << 1;
    QTest::newRow("data 7") << data << 7 << 7;
    QTest::newRow("timeout 250") << timeout << 250 << 250;
    QTest::newRow("timeout -1 -> 0") << timeout << -1 << 0;
}

void PortLinkTest::settingsAreStoredAdjusted() {
    QFETCH(Setter, setter);
    QFETCH(int, given);
    QFETCH(int, stored);
    SerialPortObject port;
    QCOMPARE(setter(port, given), stored);
}

void PortLinkTest::freshObjectHasTheWindowsSettings() {
    SerialPortObject port;
    QCOMPARE(port.objectName(), QStringLiteral("端口1"));
    QCOMPARE(port.portNumber(), 1);
    QCOMPARE(port.baudRate(), 9600);
    QCOMPARE(port.dataBits(), 8);
    QCOMPARE(port.stopBits(), 1);
    QCOMPARE(port.parityCheck(), false);
    QCOMPARE(port.parityScheme(), 0);
    QCOMPARE(port.timeout().count(), 1000);
    QVERIFY(!port.isOpen());
}

void PortLinkTest::portNumberRule_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("link");      // "", "pty" or "dangling" for ports/COM<number>
    QTest::addColumn<QString>("expected");  // "link" for the link's own path

    QTest::newRow("1 without link") << 1 << ""
                                    << "/dev/ttyUSB0";
    QTest::newRow("12 without link") << 12 << ""
                                     << "/dev/ttyUSB11";
    QTest::newRow("3 linked") << 3 << "pty"
                              << "link";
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
    QCOMPARE(QString::fromStdString(devicePathForPort(number, DataFolder::portsPath().toStdString())),
             expected);
}

void PortLinkTest::openStatusText_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("baud");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("expected");
    QTest::newRow("3 at 9600") << 3 << 9600 << false
                               << QStringLiteral(
                                      "状态：串口号:3,波特率:9600,数据位:8,停止位:1,奇偶效验:假");
    QTest::newRow("0 stored as 1")
        << 0 << 115200 << false
        << QStringLiteral("状态：串口号:1,波特率:115200,数据位:8,停止位:1,奇偶效验:假");
    QTest::newRow("parity checked")
        << 12 << 19200 << true
        << QStringLiteral("状态：串口号:12,波特率:19200,数据位:8,停止位:1,奇偶效验:真");
}

void PortLinkTest::openStatusText() {
    QFETCH(int, number);
    QFETCH(int, baud);
    QFETCH(bool, check);
    QFETCH(QString, expected);
    SerialPortObject port;
    port.setPortNumber(number);
    port.setBaudRate(baud);
    port.setParityCheck(check);
    QCOMPARE(::openStatusText(port), expected);
    QCOMPARE(closedStatusText(), QStringLiteral("状态：串口未打开..."));
}

void PortLinkTest::startOpensTheLinkedDevice() {
    PtyOnCom3 rig;
    rig.pty.forgetLineSpeed();
    QVERIFY(rig.published());
    QVERIFY(leaveLineSevenEvenTwoWithFlowControl(rig.folder.devicePath(3)));
    QVERIFY(rig.pty.lineSettings().hardwareFlowControl);
    rig.port.setBaudRate(9600);
    QVERIFY(rig.port.start());
    QVERIFY(rig.port.isOpen());
    QCOMPARE(rig.port.devicePath(), rig.folder.linkPath(3));
    QCOMPARE(rig.pty.lineSpeed(), 9600);
    const PtyPair::LineSettings line = rig.pty.lineSettings();
    QCOMPARE(line.dataBits, 8);
    QVERIFY(!line.parity);
    QVERIFY(!line.twoStopBits);
    QVERIFY(!line.hardwareFlowControl);
    QVERIFY(!line.softwareFlowControl);
    QCOMPARE(::openStatusText(rig.port),
             QStringLiteral("状态：串口号:3,波特率:9600,数据位:8,停止位:1,奇偶效验:假"));
}

void PortLinkTest::secondStartReopens() {
    TestDataFolder folder;
    PtyPair first;
    PtyPair second;
    QVERIFY(folder.publish(first, 3));
    QVERIFY(folder.publish(second, 5));
    SerialPortObject port;
    port.setPortNumber(3);
    QVERIFY(port.start());
    QVERIFY(port.start());
    QVERIFY(port.isOpen());

    // A new number and rate take effect on the next start; the old device is free.
    port.setPortNumber(5);
    port.setBaudRate(19200);
    QVERIFY(port.start());
    QCOMPARE(second.lineSpeed(), 19200);
    SerialPortObject other;
    other.setPortNumber(3);
    QVERIFY(other.start());

    QSignalSpy received(&port, &SerialPortObject::received);
    QVERIFY(second.writeMaster(hexBytes("5A")));
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toByteArray(), QByteArray("\x5A"));
}

void PortLinkTest::startFails_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("parity");
    QTest::newRow("dangling link") << 4 << 9600 << 8 << 0;
    QTest::newRow("rate 0 refused") << 3 << 0 << 8 << 0;
    QTest::newRow("data bits 9 refused") << 3 << 9600 << 9 << 0;
    QTest::newRow("parity scheme 5 refused") << 3 << 9600 << 8 << 5;
}

void PortLinkTest::startFails() {
    QFETCH(int, number);
    QFETCH(int, baud);
    QFETCH(int, dataBits);
    QFETCH(int, parity);
    PtyOnCom3 rig;
    QVERIFY(rig.published());
    QVERIFY(rig.folder.publishDangling(4));
    rig.port.setPortNumber(number);
    rig.port.setBaudRate(baud);
    rig.port.setDataBits(dataBits);
    rig.port.setParityScheme(parity);
    QVERIFY(!rig.port.start());
    QVERIFY(!rig.port.isOpen());
    QVERIFY(!sendAndWait(rig.port, hexBytes("01")));
    // Nothing is left holding the device.
    SerialPortObject other;
    other.setPortNumber(3);
    QVERIFY(other.start());
}

void PortLinkTest::failedStartClosesThePreviousPort() {
    PtyOnCom3 rig;
    QVERIFY(rig.published());
    QVERIFY(rig.folder.publishDangling(7));
    QVERIFY(rig.port.start());
    rig.port.setPortNumber(7);
    QVERIFY(!rig.port.start());
    QVERIFY(!rig.port.isOpen());
    SerialPortObject other;
    other.setPortNumber(3);
    QVERIFY(other.start());
}

void PortLinkTest::portHeldByAnotherOpenerFails() {
    PtyOnCom3 rig;
    QVERIFY(rig.published());
    SerialPortObject& holder = rig.port;
    QVERIFY(holder.start());
    SerialPortObject late;
    late.setPortNumber(3);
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
    QTest::qWait(50);
    QCOMPARE(lost.count(), 1);
}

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
    QVERIFY(sendAndWait(rig.port, {}));
    QVERIFY(rig.pty.readMaster(50).empty());
}

void PortLinkTest::sendOnClosedPortFails() {
    PtyOnCom3 rig;
    QVERIFY(rig.published());
    QVERIFY(!sendAndWait(rig.port, hexBytes("FD 66 CF")));
    QVERIFY(!sendAndWait(rig.port, {}));
    QVERIFY(rig.pty.readMaster(50).empty());
}

void PortLinkTest::receivedBytesKeepTheirOrder() {
    PtyOnCom3 rig;
    QVERIFY(rig.published());
    rig.port.setBaudRate(115200);
    QVERIFY(rig.port.start());
    std::vector<std::uint8_t> sent;
    for (int i = 0; i < 10000; ++i)
        sent.push_back(static_cast<std::uint8_t>((i * 7 + i / 256) & 0xFF));
    std::vector<std::uint8_t> received;
    connect(&rig.port, &SerialPortObject::received, this,
            [&received](const QByteArray& bytes) { received.insert(received.end(), bytes.begin(), bytes.end()); });
    QVERIFY(rig.pty.writeMaster(sent));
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
        if (received.size() == 1) QVERIFY(rig.port.start());
    });
    // Five reads at most, handed over together or not.
    for (const char* byte : {"01", "02", "03", "04", "05"}) QVERIFY(rig.pty.writeMaster(hexBytes(byte)));
    QTRY_COMPARE(received.size(), 1);
    QVERIFY(QByteArray::fromHex("0102030405").startsWith(received.at(0)));
    // Bytes sent after the restart arrive; those of the old opening do not.
    QVERIFY(rig.pty.writeMaster(hexBytes("0A")));
    QTRY_COMPARE(received.size(), 2);
    QCOMPARE(received.at(1), QByteArray::fromHex("0A"));
}

WIDGET_TEST_MAIN(PortLinkTest)
#include "tst_port_link.moc"
