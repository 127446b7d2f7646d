// The bus log over a real pseudo-terminal: a sent frame is an entry at the
// moment the port reports it written, named; received bytes are cut into
// frames by silence and carry the panel's reply in words; entries come in
// the order of their times with the gaps between them; a frame still open
// when the port closes is handed on with the closing.

#include <QSignalSpy>

#include "BusLog.h"
#include "FrameCatalogue.h"
#include "GbkCodec.h"
#include "HexText.h"
#include "PtyPair.h"
#include "SerialPortObject.h"
#include "TestDataFolder.h"
#include "TestMain.h"

namespace {

constexpr int kLogDeadlineMs = 10000;

// A pty linked as ports/COM3, a port object on it and a log of what it says.
struct LoggedPort {
    TestDataFolder folder;
    PtyPair pty;
    SerialPortObject port;
    buslog::BusLog log;
    buslog::Entries entries;
    int closings = 0;

    explicit LoggedPort(int rate = 9600) {
        log.listenTo(port);
        QObject::connect(&log, &buslog::BusLog::entriesAdded, [this](const buslog::Entries& e) {
            entries.insert(entries.end(), e.begin(), e.end());
        });
        QObject::connect(&log, &buslog::BusLog::closed, [this] { ++closings; });
        port.setSettings({3, rate});
    }
    bool open() { return folder.publish(pty, 3) && port.start(); }
    bool waitForEntries(std::size_t count) {
        return QTest::qWaitFor([&] { return entries.size() >= count; }, kLogDeadlineMs);
    }
    // Writes the bytes from the panels' side and waits for their entry.
    bool receive(const char* spaced) {
        const std::size_t before = entries.size();
        return pty.writeMaster(hexBytes(spaced)) && waitForEntries(before + 1);
    }
};

QString meaningOf(const buslog::Entry& e) { return Gbk::toQString(e.meaning); }

}  // namespace

class BusLogTest : public QObject {
    Q_OBJECT

private slots:
    void sentFrameAtItsWriteReportWithItsName();
    void receivedFramesCutBySilence_data();
    void receivedFramesCutBySilence();
    void entriesInTheOrderOfTheirTimesWithTheirGaps();
    void frameOpenAtTheClosingComesWithIt();
    void aReceivedMeaningOfItsOwn();
};

void BusLogTest::sentFrameAtItsWriteReportWithItsName() {
    LoggedPort p;
    QVERIFY(p.open());
    QSignalSpy written(&p.port, &SerialPortObject::written);
    const protocol::Bytes frame =
        protocol::HexCodec::hexTextToBytes(protocol::FrameCatalogue::EnterConfigFrame("05"));
    p.port.startSend(frame);
    QVERIFY(p.waitForEntries(1));
    QCOMPARE(written.size(), 1);
    const buslog::Entry& e = p.entries.front();
    QCOMPARE(e.direction, buslog::Direction::Sent);
    QCOMPARE(spacedHex(e.bytes), QStringLiteral("FD 66 66 66 66 AA AA AA CF 05"));
    QCOMPARE(written.front().at(0).toByteArray(), QByteArray::fromHex("FD66666666AAAAAACF05"));
    QCOMPARE(e.at, written.front().at(1).value<ArrivalTime>());
    QCOMPARE(meaningOf(e), QStringLiteral("进入配置 05"));
    QVERIFY(!e.gap);
    QCOMPARE(spacedHex(p.pty.readMaster(200)), QStringLiteral("FD 66 66 66 66 AA AA AA CF 05"));
}

void BusLogTest::receivedFramesCutBySilence_data() {
    QTest::addColumn<int>("rate");
    // Each is written at once, after the one before has become an entry.
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QStringList>("meanings");
    const QString item29 = QStringLiteral("5A ").repeated(28) + QStringLiteral("A5");
    QTest::newRow("a reply") << 9600 << QStringList{"01 77 88 03"}
                             << QStringList{"面板 01 固定AB码"};
    QTest::newRow("two replies") << 9600 << QStringList{"01 77 88 03", "0A 77 88 07"}
                                 << QStringList{"面板 01 固定AB码", "面板 0A 未知模式 07"};
    QTest::newRow("a 29-byte item at 9600") << 9600 << QStringList{item29} << QStringList{""};
    QTest::newRow("at 115200") << 115200 << QStringList{"05 77 88 05", "01 02"}
                               << QStringList{"面板 05 单双击模式", ""};
}

void BusLogTest::receivedFramesCutBySilence() {
    QFETCH(int, rate);
    QFETCH(QStringList, writes);
    QFETCH(QStringList, meanings);
    LoggedPort p(rate);
    QVERIFY(p.open());
    for (const QString& bytes : writes) QVERIFY(p.receive(bytes.toLatin1().constData()));
    QCOMPARE(p.entries.size(), std::size_t(writes.size()));
    for (int i = 0; i < writes.size(); ++i) {
        const buslog::Entry& e = p.entries[std::size_t(i)];
        QCOMPARE(e.direction, buslog::Direction::Received);
        QCOMPARE(spacedHex(e.bytes), writes[i]);
        QCOMPARE(meaningOf(e), meanings[i]);
    }
}

void BusLogTest::entriesInTheOrderOfTheirTimesWithTheirGaps() {
    LoggedPort p;
    QVERIFY(p.open());
    p.port.startSend(protocol::HexCodec::hexTextToBytes(protocol::FrameCatalogue::ReadInfoFrame));
    QVERIFY(p.waitForEntries(1));
    QVERIFY(p.receive("01 77 88 00"));
    p.port.startSend(
        protocol::HexCodec::hexTextToBytes(protocol::FrameCatalogue::ExitConfigFrame("00")));
    QVERIFY(p.waitForEntries(3));
    const QStringList expected = {"发 读取信息", "收 面板 01 自定义A码", "发 退出配置 00"};
    for (std::size_t i = 0; i < p.entries.size(); ++i) {
        const buslog::Entry& e = p.entries[i];
        const QString seen =
            (e.direction == buslog::Direction::Sent ? "发 " : "收 ") + meaningOf(e);
        QCOMPARE(seen, expected[int(i)]);
        if (i == 0) continue;
        QVERIFY(e.at > p.entries[i - 1].at);
        QCOMPARE(*e.gap,
                 std::chrono::duration_cast<std::chrono::microseconds>(e.at - p.entries[i - 1].at));
    }
    // A new opening counts its gaps afresh.
    QVERIFY(p.port.start());
    QVERIFY(p.receive("02 77 88 01"));
    QVERIFY(!p.entries.back().gap);
}

void BusLogTest::frameOpenAtTheClosingComesWithIt() {
    LoggedPort p;
    QVERIFY(p.open());
    QSignalSpy received(&p.port, &SerialPortObject::received);
    QVERIFY(p.pty.writeMaster(hexBytes("AA BB CC")));
    QVERIFY(received.wait(kLogDeadlineMs));
    // No event runs between the read and the closing: nothing else could hand it on.
    p.port.stop();
    QCOMPARE(p.closings, 1);
    QCOMPARE(p.entries.size(), std::size_t(1));
    QCOMPARE(spacedHex(p.entries.front().bytes), QStringLiteral("AA BB CC"));
    // A port lost ends its opening as well.
    QVERIFY(p.port.start());
    QSignalSpy lost(&p.port, &SerialPortObject::portLost);
    p.pty.closeMaster();
    QVERIFY(lost.wait(kLogDeadlineMs));
    QCOMPARE(p.closings, 2);
}

void BusLogTest::aReceivedMeaningOfItsOwn() {
    LoggedPort p;
    p.log.setReceivedMeaning([](const protocol::Bytes& frame) {
        return Gbk::fromUtf8(frame.size() == 2 ? "面板 03 行12" : "");
    });
    QVERIFY(p.open());
    QVERIFY(p.receive("12 34"));
    QCOMPARE(meaningOf(p.entries.front()), QStringLiteral("面板 03 行12"));
}

WIDGET_TEST_MAIN(BusLogTest)
#include "tst_bus_log.moc"
