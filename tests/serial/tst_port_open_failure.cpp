// Why the port object could not open its device, over real cases: a number
// with no device, a ports/ link to something that is not a terminal, a pty
// another program holds, a device the user may not open, a setting refused.

#include <QFile>
#include <QSerialPort>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "PortOpenFailure.h"
#include "PortStatusText.h"
#include "PtyPair.h"
#include "SerialPortObject.h"
#include "TestDataFolder.h"
#include "TestMain.h"

using Reason = PortOpenFailure::Reason;
Q_DECLARE_METATYPE(Reason)

namespace {

// Every case goes through COM3 except numberWithoutDeviceNamesTheAdapterPath, which uses 97.
constexpr int kPort = 3;

// What the link ports/COM3 names in the case of a row.
enum class Target { Nothing, DanglingLink, RegularFile, DevNull };

// Nothing leaves ports/COM3 absent. RegularFile links to a one-byte file, and DevNull links to a
// character device that is not a terminal. Any failed step returns false.
bool publishTarget(const TestDataFolder& folder, Target target) {
    const QString link = folder.linkPath(kPort);
    switch (target) {
        case Target::Nothing:
            return true;
        case Target::DanglingLink:
            return folder.publishDangling(kPort);
        case Target::RegularFile: {
            QFile file(folder.path() + QStringLiteral("/not-a-port"));
            // The && chain stops at the first failure. The file stays open while the link is made,
            // and QFile's destructor closes it.
            return file.open(QIODevice::WriteOnly) && file.write("x", 1) == 1 &&
                   QFile::link(file.fileName(), link);
        }
        case Target::DevNull:
            return QFile::link(QStringLiteral("/dev/null"), link);
    }
    return false;
}

// Opens the pty's device in a child process that runs as the user nobody and
// answers with the reason the port object found. Root may open any device,
// so the case of a user outside the device's group needs another user.
Reason reasonAsNobody(const QString& device) {
    const passwd* nobody = ::getpwnam("nobody");
    // Without a user named nobody, None is returned, and the caller's comparison with NoPermission
    // then fails rather than being skipped.
    if (!nobody) return Reason::None;
    const pid_t child = ::fork();
    if (child == 0) {
        // Supplementary groups and the gid are dropped before the uid, because once the process
        // runs as nobody it may no longer change its groups.
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 &&
                             ::setuid(nobody->pw_uid) == 0;
        // These exit codes mark a failed drop or an unexpected successful open.
        if (!dropped) ::_exit(100);
        QSerialPort port;
        port.setPortName(device);
        if (port.open(QIODevice::ReadWrite)) ::_exit(101);
        const auto failure =
            PortOpenFailure::fromPortError(device, port.error(), port.errorString());
        ::_exit(static_cast<int>(failure.reason));
    }
    int status = 0;
    // A failed fork, a failed wait or a child killed by a signal all give None.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return Reason::None;
    }
    return static_cast<Reason>(WEXITSTATUS(status));
}

}  // namespace

Q_DECLARE_METATYPE(Target)

class PortOpenFailureTest : public QObject {
    Q_OBJECT

private slots:
    void linkTargetGivesItsReason_data();
    void linkTargetGivesItsReason();
    // Number 97 without a link maps to /dev/ttyUSB96, and the failure names that path.
    void numberWithoutDeviceNamesTheAdapterPath();
    void ptyHeldByAnotherOpener();
    void deviceTheUserMayNotOpen();
    void refusedSettingAfterOpening();
    void openingClearsTheLastFailure();
    void statusTextAddsPathAndReason_data();
    void statusTextAddsPathAndReason();
};

void PortOpenFailureTest::linkTargetGivesItsReason_data() {
    QTest::addColumn<Target>("target");
    QTest::addColumn<Reason>("reason");

    QTest::newRow("link whose device is gone") << Target::DanglingLink << Reason::NoDevice;
    QTest::newRow("link to a regular file") << Target::RegularFile << Reason::NotSerial;
    QTest::newRow("link to /dev/null") << Target::DevNull << Reason::NotSerial;
}

void PortOpenFailureTest::linkTargetGivesItsReason() {
    QFETCH(Target, target);
    QFETCH(Reason, reason);

    TestDataFolder folder;
    QVERIFY(publishTarget(folder, target));
    SerialPortObject port;
    port.setSettings({kPort});

    QVERIFY(!port.start());
    QCOMPARE(port.lastOpenFailure().reason, reason);
    QVERIFY(!port.lastOpenFailure().device.isEmpty());
    QVERIFY(!port.lastOpenFailure().reasonText().isEmpty());
}

void PortOpenFailureTest::numberWithoutDeviceNamesTheAdapterPath() {
    TestDataFolder folder;
    SerialPortObject port;
    port.setSettings({97});
    QVERIFY(!QFile::exists(QStringLiteral("/dev/ttyUSB96")));

    QVERIFY(!port.start());
    QCOMPARE(port.lastOpenFailure().reason, Reason::NoDevice);
    QCOMPARE(port.lastOpenFailure().device, QStringLiteral("/dev/ttyUSB96"));
}

void PortOpenFailureTest::ptyHeldByAnotherOpener() {
    TestDataFolder folder;
    PtyPair pty;
    QVERIFY(folder.publish(pty, kPort));
    // A plain QSerialPort holds the pty, and the failure reports the pty's path rather than the
    // link's. Once it closes, start succeeds.
    QSerialPort other;
    other.setPortName(folder.devicePath(kPort));
    QVERIFY(other.open(QIODevice::ReadWrite));
    SerialPortObject port;
    port.setSettings({kPort});

    QVERIFY(!port.start());
    QCOMPARE(port.lastOpenFailure().reason, Reason::HeldElsewhere);
    QCOMPARE(port.lastOpenFailure().device, folder.devicePath(kPort));

    other.close();
    QVERIFY(port.start());
}

void PortOpenFailureTest::deviceTheUserMayNotOpen() {
    PtyPair pty;
    QVERIFY(pty.isOpen());
    const QString device = QString::fromStdString(pty.slavePath());
    // Mode 0600 leaves access to the owner only. Root bypasses file modes, so as root the open is
    // tried as nobody in a child process.
    QVERIFY(::chmod(pty.slavePath().c_str(), 0600) == 0);
    if (::geteuid() == 0) {
        QCOMPARE(reasonAsNobody(device), Reason::NoPermission);
        return;
    }
    // When not root, mode 0 also takes access away from the owner running the test.
    QVERIFY(::chmod(pty.slavePath().c_str(), 0) == 0);
    QSerialPort port;
    port.setPortName(device);
    QVERIFY(!port.open(QIODevice::ReadWrite));
    QCOMPARE(PortOpenFailure::fromPortError(device, port.error(), port.errorString()).reason,
             Reason::NoPermission);
}

void PortOpenFailureTest::refusedSettingAfterOpening() {
    TestDataFolder folder;
    PtyPair pty;
    QVERIFY(folder.publish(pty, kPort));
    SerialPortObject port;
    // Data bits 4 are refused only after the device opened. The failure still releases the device,
    // so another opener succeeds.
    port.setSettings({kPort, 9600, 4});

    QVERIFY(!port.start());
    QCOMPARE(port.lastOpenFailure().reason, Reason::SettingsRefused);
    QVERIFY(!port.isOpen());
    QSerialPort other;
    other.setPortName(folder.devicePath(kPort));
    QVERIFY(other.open(QIODevice::ReadWrite));
}

void PortOpenFailureTest::openingClearsTheLastFailure() {
    TestDataFolder folder;
    SerialPortObject port;
    port.setSettings({kPort});
    QVERIFY(!port.start());
    QCOMPARE(port.lastOpenFailure().reason, Reason::NoDevice);

    PtyPair pty;
    QVERIFY(folder.publish(pty, kPort));
    QVERIFY(port.start());
    // A successful start resets the failure to None, and failedStatusText then falls back to the
    // plain closed text.
    QCOMPARE(port.lastOpenFailure().reason, Reason::None);
    QCOMPARE(failedStatusText(port.lastOpenFailure()), closedStatusText());
}

void PortOpenFailureTest::statusTextAddsPathAndReason_data() {
    QTest::addColumn<Reason>("reason");
    QTest::addColumn<QString>("systemMessage");
    QTest::addColumn<QString>("shown");

    // Each reason appends the device path and a fixed text in full-width parentheses to the closed
    // text. System shows the system message as it is.
    const QString closed = QStringLiteral("状态：串口未打开...");
    QTest::newRow("no device") << Reason::NoDevice << QString()
                               << closed + QStringLiteral("（/dev/ttyUSB0：设备不存在）");
    QTest::newRow("no permission")
        << Reason::NoPermission << QString()
        << closed + QStringLiteral("（/dev/ttyUSB0：无权限，请把用户加入dialout组后重新登录）");
    QTest::newRow("held") << Reason::HeldElsewhere << QString()
                          << closed + QStringLiteral("（/dev/ttyUSB0：被其他程序占用）");
    QTest::newRow("refused") << Reason::SettingsRefused << QString()
                             << closed + QStringLiteral("（/dev/ttyUSB0：参数不被设备接受）");
    QTest::newRow("not a terminal") << Reason::NotSerial << QString()
                                    << closed + QStringLiteral("（/dev/ttyUSB0：不是串口设备）");
    QTest::newRow("system's message")
        << Reason::System << QStringLiteral("Input/output error")
        << closed + QStringLiteral("（/dev/ttyUSB0：Input/output error）");
}

void PortOpenFailureTest::statusTextAddsPathAndReason() {
    QFETCH(Reason, reason);
    QFETCH(QString, systemMessage);
    QFETCH(QString, shown);

    // The failure is built by hand so that the text is tested without any device.
    PortOpenFailure failure;
    failure.reason = reason;
    failure.device = QStringLiteral("/dev/ttyUSB0");
    failure.systemMessage = systemMessage;
    QCOMPARE(failedStatusText(failure), shown);
}

WIDGET_TEST_MAIN(PortOpenFailureTest)
#include "tst_port_open_failure.moc"
