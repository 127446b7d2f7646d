// The port button, the status line and the receive box of the real window,
// over pseudo-terminals published as ports/COM<n> links.

#include <QSerialPort>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "BoxAnswers.h"
#include "BusConnection.h"
#include "HexText.h"
#include "PanelBus.h"
#include "PortNumberRule.h"
#include "PtyPair.h"
#include "SerialPortObject.h"
#include "TestMain.h"
#include "TestWindow.h"

namespace {

// The data bits, stop bits and parity are fixed in the text; only the port number and the rate
// vary.
QString openStatus(int port, int baud) {
    return QStringLiteral("状态：串口号:%1,波特率:%2,数据位:8,停止位:1,奇偶效验:假")
        .arg(port)
        .arg(baud);
}

// Where QSerialPort keeps the lock file of a device path, found while the path is held.
QString lockFileOf(const QString& devicePath) {
    // Two name forms are tried. With "/dev/pts/4", for example, mangled is "_dev_pts_4" and
    // shortened, which drops the first five characters, is "pts_4". The directories are tried in
    // order, the shortened name first in each. The first file found is returned, or an empty
    // string if none is found.
    QString mangled = devicePath;
    mangled.replace(QLatin1Char('/'), QLatin1Char('_'));
    QString shortened = devicePath.mid(5);
    shortened.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const char* dir : {"/var/lock", "/run/lock", "/tmp", "/var/tmp"}) {
        for (const QString& name : {shortened, mangled}) {
            const QString path = QStringLiteral("%1/LCK..%2").arg(QLatin1String(dir), name);
            if (QFileInfo::exists(path)) return path;
        }
    }
    return {};
}

// Another program's lock on the port that it gives up right after the tool
// has looked at it once: the lock file is a FIFO whose writer fills in a live
// owner, removes the file and only then lets the reader see the end. So the
// tool's first start finds the port taken and its second finds it free.
class LockGivenUpAfterFirstLook {
public:
    // mkfifo fails if the path exists. made_ then stays false, and neither the thread nor the
    // destructor does anything.
    explicit LockGivenUpAfterFirstLook(const QString& lockPath) : path_(lockPath.toStdString()) {
        made_ = ::mkfifo(path_.c_str(), 0666) == 0;
        if (!made_) return;
        // The owner lines give this process's own pid, program path and host name, so the lock
        // reads as held by a live process.
        const QByteArray owner = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                                 QCoreApplication::applicationFilePath().toLocal8Bit() + '\n' +
                                 QSysInfo::machineHostName().toLocal8Bit() + '\n';
        writer_ = std::thread([this, owner] {
            const int fd = ::open(path_.c_str(), O_WRONLY);  // waits for the first reader
            if (fd < 0) return;
            // A look is counted once a reader has opened the FIFO, before the owner is written.
            looks_.fetch_add(1);
            [[maybe_unused]] const auto written = ::write(fd, owner.constData(), owner.size());
            ::unlink(path_.c_str());
            ::close(fd);
        });
    }
    // If a reader already looked, the FIFO is gone, the open fails and join only waits for the
    // writer to finish. Otherwise the non-blocking read end releases the writer's blocking open,
    // so join cannot hang.
    ~LockGivenUpAfterFirstLook() {
        if (!made_) return;
        // Nobody looked: open the reading end ourselves so the writer returns.
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        writer_.join();
        if (fd >= 0) ::close(fd);
        ::unlink(path_.c_str());
    }
    bool made() const { return made_; }
    int looks() const { return looks_.load(); }

private:
    std::string path_;
    bool made_ = false;
    std::atomic<int> looks_{0};
    std::thread writer_;
};

// Counts how often a widget's enabled state changes.
class EnabledChanges : public QObject {
public:
    // The filter returns false, so every event still reaches the widget; count is only read by the
    // test.
    explicit EnabledChanges(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) ++count;
        return false;
    }
};

}  // namespace

class PortWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startShowsTheOpenPort_data();
    void startShowsTheOpenPort();
    void clickWhileOpenCloses();
    void failedOpeningSaysWhy_data();
    void failedOpeningSaysWhy();
    void portFreedBetweenTheTwoStartsShowsOpen();
    void unplugShowsClosedOnce();
    void repliesAreShownAndDecoded_data();
    void repliesAreShownAndDecoded();
    void portNumberBoxExplainsTheRule();
};

// Port text: a full-width digit counts, a leading blank is skipped, and empty, "COM3" or a
// negative number fall back to port 1. Rate text takes its leading digits ("115200abc" is 115200),
// and empty, zero or no digits give 9600. The port column also picks the link the bus listens on,
// so reaching the bus confirms the number.
void PortWindowTest::startShowsTheOpenPort_data() {
    QTest::addColumn<QString>("portText");
    QTest::addColumn<QString>("baudText");
    QTest::addColumn<int>("port");  // the number that opens, and the bus's link
    QTest::addColumn<int>("baud");

    QTest::newRow("3 at 9600") << "3"
                               << "9600" << 3 << 9600;
    QTest::newRow("full-width three") << QStringLiteral("３") << "115200abc" << 3 << 115200;
    QTest::newRow("blank before") << " 3"
                                  << "19200" << 3 << 19200;
    QTest::newRow("empty is port 1") << ""
                                     << "38400" << 1 << 38400;
    QTest::newRow("COM3 is port 1") << "COM3"
                                    << "9600" << 1 << 9600;
    QTest::newRow("-2 is port 1") << "-2"
                                  << "9600" << 1 << 9600;
    QTest::newRow("empty rate is 9600") << "3"
                                        << "" << 3 << 9600;
    QTest::newRow("rate 0 is 9600") << "3"
                                    << "0" << 3 << 9600;
    QTest::newRow("rate without digits is 9600") << "3"
                                                 << "abc" << 3 << 9600;
    QTest::newRow("4800 as typed") << "3"
                                   << "4800" << 3 << 4800;
}

void PortWindowTest::startShowsTheOpenPort() {
    QFETCH(QString, portText);
    QFETCH(QString, baudText);
    QFETCH(int, port);
    QFETCH(int, baud);

    TestDataFolder folder;
    sim::PanelBus bus;
    // The bus is started before the window so the link exists when the port opens.
    QVERIFY(bus.start(folder.linkPath(port).toStdString()));
    TestWindow window(TestWindow::Start::Shown);
    QVERIFY(window.showsClosed());

    window.startPort(portText, baudText);
    QCOMPARE(window->statusText(), openStatus(port, baud));
    QCOMPARE(window.button("按钮1")->text(), QStringLiteral("关闭"));
    // The bus's line speed and the connection's device path show the status text matches the real
    // port.
    QCOMPARE(window.enabledDeviceButtons(), 11);
    QCOMPARE(bus.lineSpeed(), baud);
    QCOMPARE(window->busConnection().port().devicePath(), folder.linkPath(port));
}

// The first bus must end with exactly one frame, so nothing sent after the close reaches it. The
// second bus's frame shows the reopen used the new boxes.
void PortWindowTest::clickWhileOpenCloses() {
    TestDataFolder folder;
    sim::PanelBus first;
    sim::PanelBus second;
    QVERIFY(first.start(folder.linkPath(3).toStdString()));
    QVERIFY(second.start(folder.linkPath(5).toStdString()));
    TestWindow window(TestWindow::Start::Shown);

    window.startPort("3");
    QVERIFY(window.showsOpen());
    // The number of the port in use takes no keystroke meant elsewhere.
    QTest::keyClicks(window.edit("编辑框1"), QStringLiteral("7"));
    QCOMPARE(window.edit("编辑框1")->text(), QStringLiteral("3"));
    QVERIFY(clickAndAnswer(window, "按钮010", Answer::Ok).box);
    QVERIFY(first.waitForFrames(1, std::chrono::seconds(10)));

    // While the caption reads "关闭" the click closes the port and lets the device go.
    window.button("按钮1")->click();
    QVERIFY(window.showsClosed());
    QCOMPARE(window->statusText(), QStringLiteral("状态：串口未打开..."));
    QVERIFY(!window->busConnection().port().isOpen());
    QVERIFY(!QApplication::activeModalWidget());
    {
        // Opening the device from another QSerialPort succeeds only if the window released it on
        // close.
        QSerialPort other;
        other.setPortName(folder.devicePath(3));
        QVERIFY(other.open(QIODevice::ReadWrite));
    }

    // Closed, the click opens with the boxes as they are now.
    window.startPort("5", "19200");
    QCOMPARE(window->statusText(), openStatus(5, 19200));
    QVERIFY(clickAndAnswer(window, "按钮011", Answer::Ok).box);
    QVERIFY(second.waitForFrames(1, std::chrono::seconds(10)));
    QCOMPARE(spacedHex(second.receivedFrames().front().bytes),
             QStringLiteral("FD 66 66 66 88 DD CC 1E CF"));
    QCOMPARE(first.receivedFrames().size(), std::size_t{1});
}

void PortWindowTest::failedOpeningSaysWhy_data() {
    QTest::addColumn<bool>("held");  // another program holds the device, else there is none
    QTest::addColumn<QString>("reason");

    QTest::newRow("no device") << false << QStringLiteral("设备不存在");
    QTest::newRow("held by another program") << true << QStringLiteral("被其他程序占用");
}

// When held, the status names the device path behind link 4; when nothing exists, the link is
// dangling and its own path is named. In both cases no modal box appears.
void PortWindowTest::failedOpeningSaysWhy() {
    QFETCH(bool, held);
    QFETCH(QString, reason);

    TestDataFolder folder;
    sim::PanelBus bus;
    QSerialPort other;
    QString device = folder.linkPath(4);
    if (held) {
        QVERIFY(bus.start(folder.linkPath(4).toStdString()));
        device = folder.devicePath(4);
        other.setPortName(device);
        QVERIFY(other.open(QIODevice::ReadWrite));
    } else {
        QVERIFY(folder.publishDangling(4));
    }
    TestWindow window(TestWindow::Start::Shown);

    window.startPort("4");
    QVERIFY(window.showsClosed());
    QCOMPARE(window->statusText(),
             QStringLiteral("状态：串口未打开...（%1：%2）").arg(device, reason));
    QVERIFY(!window->busConnection().port().isOpen());
    QVERIFY(!QApplication::activeModalWidget());
}

void PortWindowTest::portFreedBetweenTheTwoStartsShowsOpen() {
    TestDataFolder folder;
    sim::PanelBus bus({sim::PanelState{}});
    QVERIFY(bus.start(folder.linkPath(3).toStdString()));
    QString lockPath;
    {
        QSerialPort holder;
        holder.setPortName(folder.devicePath(3));
        QVERIFY(holder.open(QIODevice::ReadWrite));
        lockPath = lockFileOf(folder.devicePath(3));
    }
    QVERIFY2(!lockPath.isEmpty(), "no lock file seen while the port was held");
    QVERIFY(!QFileInfo::exists(lockPath));
    LockGivenUpAfterFirstLook lock(lockPath);
    QVERIFY(lock.made());
    TestWindow window(TestWindow::Start::Shown);

    // One look means the first start met the lock; the port still ends up open, at the default
    // rate of 9600.
    window.startPort("3");
    QCOMPARE(lock.looks(), 1);  // the first start met the lock
    QVERIFY(window->busConnection().port().isOpen());
    QVERIFY(window.showsOpen());
    QCOMPARE(window->statusText(), openStatus(3, 9600));
    QVERIFY(clickAndAnswer(window, "按钮010", Answer::Ok).box);
    QVERIFY(bus.waitForFrames(1, std::chrono::seconds(10)));
    QCOMPARE(spacedHex(bus.receivedFrames().front().bytes),
             QStringLiteral("FD 66 66 66 88 DD EE 46 CF"));
}

void PortWindowTest::unplugShowsClosedOnce() {
    TestDataFolder folder;
    PtyPair pty;
    QVERIFY(folder.publish(pty, 3));
    TestWindow window(TestWindow::Start::Shown);
    window.startPort("3");
    QVERIFY(window.showsOpen());
    // The counter is installed after opening, so only the change caused by the unplug is counted.
    EnabledChanges changes(window.button("按钮008"));

    // Closing the master end of the pseudo-terminal acts as pulling the device out.
    pty.closeMaster();
    QTRY_VERIFY_WITH_TIMEOUT(window.showsClosed(), 10000);
    QCOMPARE(changes.count, 1);

    // A pulled device that kept signalling would be shown closed again and
    // again and keep the thread busy; watch a while.
    const double cpuShare = cpuShareWhileWaiting(200);
    QCOMPARE(changes.count, 1);
    QVERIFY2(cpuShare < 0.5, qPrintable(QStringLiteral("%1 of the time on the CPU").arg(cpuShare)));
    QVERIFY(window.showsClosed());
    QVERIFY(!window->busConnection().port().isOpen());
}

// When the second and third bytes are 77 88, the box adds the first byte as the address and a mode
// line, and the mode list moves to the fourth byte. Mode 07 gives an empty mode line and leaves
// the list at 2. A reply with 77 89, or a single byte, is only shown as hex.
void PortWindowTest::repliesAreShownAndDecoded_data() {
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("modeIndex");  // 组合框1 afterwards; it starts at 2

    QTest::newRow("reply 自定义A码")
        << "01 77 88 00"
        << QStringLiteral("01 77 88 00 \n面板地址为：01\n面板按键模式为：自定义A码\n") << 0;
    QTest::newRow("reply 单双击模式")
        << "0A 77 88 05"
        << QStringLiteral("0A 77 88 05 \n面板地址为：0A\n面板按键模式为：单双击模式\n") << 5;
    QTest::newRow("reply with unknown mode")
        << "01 77 88 07" << QStringLiteral("01 77 88 07 \n面板地址为：01\n\n") << 2;
    QTest::newRow("no reply") << "01 77 89 05" << QStringLiteral("01 77 89 05 \n") << 2;
    QTest::newRow("one byte") << "0F" << QStringLiteral("0F \n") << 2;
}

void PortWindowTest::repliesAreShownAndDecoded() {
    QFETCH(QString, bytes);
    QFETCH(QString, shown);
    QFETCH(int, modeIndex);

    TestDataFolder folder;
    PtyPair pty;
    QVERIFY(folder.publish(pty, 3));
    TestWindow window(TestWindow::Start::Shown);
    window.startPort("3");
    QVERIFY(window.showsOpen());
    window.list("组合框1")->setCurrentIndex(2);

    QVERIFY(pty.writeMaster(hexBytes(bytes)));
    QTRY_COMPARE_WITH_TIMEOUT(window.receiveBoxText(), shown, 10000);
    QCOMPARE(window.list("组合框1")->currentIndex(), modeIndex);

    // After 按钮3 empties the box, a single byte shows alone, so nothing of the earlier reply is
    // left.
    window.button("按钮3")->click();
    QCOMPARE(window.receiveBoxText(), QString());
    QVERIFY(pty.writeMaster(hexBytes("00")));
    QTRY_COMPARE_WITH_TIMEOUT(window.receiveBoxText(), QStringLiteral("00 \n"), 10000);
}

void PortWindowTest::portNumberBoxExplainsTheRule() {
    TestDataFolder folder;
    TestWindow window(TestWindow::Start::Shown);
    const QString tip = window.edit("编辑框1")->toolTip();
    // The tooltip comes from the same text the port-number rule publishes, and it names both the
    // Linux device form and the COMn form.
    QCOMPARE(tip, QString::fromStdString(portNumberToolTip()));
    QVERIFY(tip.contains(QStringLiteral("/dev/ttyUSB")));
    QVERIFY(tip.contains(QStringLiteral("COMn")));
}

WIDGET_TEST_MAIN(PortWindowTest)
#include "tst_port_window.moc"
