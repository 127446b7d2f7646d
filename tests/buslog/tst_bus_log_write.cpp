// A 48-row write of the learning table through the real window into a
// virtual panel, logged: every frame on the wire is one entry, in order, with
// its bytes, its name and its time, the pauses of the write between them; the
// log file says the same; and laid beside the panels' own log (panel-sim's
// --log) every frame the tool sent is one the panels received, and the
// panels' answer one the tool received.

#include <QDir>
#include <QFile>

#include <cstdio>
#include <mutex>

#include "BoxAnswers.h"
#include "BusLogPage.h"
#include "BusWindow.h"
#include "EntryText.h"
#include "FrameLog.h"
#include "GbkCodec.h"
#include "HexText.h"
#include "LogTableModel.h"
#include "TestMain.h"

namespace {

constexpr int kRows = 48;
constexpr int kFrames = kRows + 2;  // the begin frame, the entries, the end frame

// 58 hex digits that differ from row to row.
QString rowData(int row) {
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    for (int i = 0; i < 58; ++i) text += QLatin1Char(digits[(row * 7 + i * 3) % 16]);
    return text;
}

QString entryName(int row) {
    static const char* const actions[] = {"关", "开", "单击", "双击", "长按"};
    return QStringLiteral("学习条目 行%1 按键%2 %3 %4")
        .arg(row, 2, 10, QLatin1Char('0'))
        .arg(1 + (row - 1) % 4)
        .arg(QString::fromUtf8(actions[(row - 1) % 5]), rowData(row));
}

// The lines of a CSV log after its header, each as its first four columns
// (time, gap, direction, bytes: none of them holds a comma) and the rest.
QList<QStringList> csvLines(const QByteArray& file) {
    QList<QStringList> lines;
    QStringList all = QString::fromUtf8(file).split(QStringLiteral("\r\n"));
    all.removeFirst();  // the header
    for (const QString& line : all) {
        if (line.isEmpty()) continue;
        QStringList cells = line.split(QLatin1Char(','));
        const QString meaning = cells.mid(4).join(QLatin1Char(','));
        lines << (cells.mid(0, 4) << meaning);
    }
    return lines;
}

QByteArray readAll(std::FILE* file) {
    QByteArray bytes;
    std::rewind(file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, qsizetype(n));
    return bytes;
}

}  // namespace

class BusLogWriteTest : public QObject {
    Q_OBJECT

private slots:
    void everyFrameOfAWriteIsAnEntryAsOnTheWire();
};

void BusLogWriteTest::everyFrameOfAWriteIsAnEntryAsOnTheWire() {
    BusWindow w({configuredPanel()});
    QVERIFY(w.ready());
    std::FILE* simFile = std::tmpfile();
    QVERIFY(simFile);
    std::mutex simMutex;
    sim::FrameLog simLog(simFile);
    w.bus().setFrameSink([&](const sim::FrameRecord& frame) {
        const std::lock_guard<std::mutex> lock(simMutex);
        simLog.add(frame);
    });
    for (int r = 1; r <= kRows; ++r) {
        w.window().setRow(r, 1 + (r - 1) % 4, (r - 1) % 5, rowData(r).toUtf8().constData());
    }
    BoxAnswers write({Answer::Ok, Answer::Ok}, &w.window());
    QVERIFY(write.click(w.window().button("按钮001")));
    QVERIFY(w.bus().waitForFrames(kFrames, std::chrono::seconds(30)));
    const buslog::LogTableModel& log = w.window()->busLogPage().model();
    QVERIFY(QTest::qWaitFor([&] { return log.rowCount() >= kFrames; }, 10000));

    const std::vector<sim::TimedBytes> wire = w.bus().receivedFrames();
    QCOMPARE(int(wire.size()), kFrames);
    QCOMPARE(log.rowCount(), kFrames);
    for (int i = 0; i < kFrames; ++i) {
        const buslog::Entry& e = log.entry(i);
        QCOMPARE(e.direction, buslog::Direction::Sent);
        QCOMPARE(spacedHex(e.bytes), spacedHex(wire[std::size_t(i)].bytes));
        const QString name = i == 0             ? QStringLiteral("写入开始")
                             : i == kFrames - 1 ? QStringLiteral("写入结束")
                                                : entryName(i);
        QCOMPARE(Gbk::toQString(e.meaning), name);
        if (i == 0) continue;
        // The write's own pauses lie between the frames: 200 ms after the
        // begin frame and after each entry, 100 ms more before the end frame.
        const double pauseMs = i == kFrames - 1 ? 300 : 200;
        const double gapMs =
            std::chrono::duration<double, std::milli>(e.at - log.entry(i - 1).at).count();
        QVERIFY2(gapMs >= pauseMs, qPrintable(QStringLiteral("frame %1: %2 ms").arg(i).arg(gapMs)));
        QCOMPARE(*e.gap,
                 std::chrono::duration_cast<std::chrono::microseconds>(e.at - log.entry(i - 1).at));
    }

    // The panel's answer to a read, then the port closed: the file is whole.
    BoxAnswers read({Answer::Ok}, &w.window());
    QVERIFY(read.click(w.window().button("按钮008")));
    QVERIFY(w.bus().waitForReplies(1, std::chrono::seconds(10)));
    QVERIFY(QTest::qWaitFor([&] { return log.rowCount() >= kFrames + 2; }, 10000));
    w.window().button("按钮1")->click();
    QVERIFY(w.window().showsClosed());

    const QString logs = w.folder().path() + QStringLiteral("/logs");
    const QStringList files = QDir(logs).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QFile file(logs + QLatin1Char('/') + files.front());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QStringList> tool = csvLines(file.readAll());
    QCOMPARE(tool.size(), kFrames + 2);
    for (int i = 0; i < tool.size(); ++i) {
        const buslog::Entry& e = log.entry(i);
        QCOMPARE(tool[i], (QStringList{buslog::timeText(e), buslog::gapText(e),
                                       buslog::directionText(e.direction), spacedHex(e.bytes),
                                       Gbk::toQString(e.meaning)}));
    }
    QCOMPARE(tool.back()[4], QStringLiteral("面板 01 自定义A码"));

    // Side by side with the panels' log: each frame once, the other way round.
    QByteArray simText;
    {
        const std::lock_guard<std::mutex> lock(simMutex);
        simText = readAll(simFile);
    }
    std::fclose(simFile);
    const QList<QStringList> panels = csvLines(simText);
    QCOMPARE(panels.size(), tool.size());
    for (int i = 0; i < tool.size(); ++i) {
        QCOMPARE(panels[i][3], tool[i][3]);
        QCOMPARE(panels[i][2],
                 tool[i][2] == QStringLiteral("发") ? QStringLiteral("收") : QStringLiteral("发"));
    }
}

WIDGET_TEST_MAIN(BusLogWriteTest)
#include "tst_bus_log_write.moc"
