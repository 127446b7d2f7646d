#pragma once
// What the serial tests share: Qt Test's main with a private runtime folder,
// and a data folder of the test's own whose ports/ links name pty pairs.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "DataFolder.h"
#include "PtyPair.h"

class PortsFolder {
public:
    PortsFolder() {
        DataFolder::setProgramFolderOverride(dir_.path());
        QDir(dir_.path()).mkpath(QStringLiteral("ports"));
    }
    ~PortsFolder() { DataFolder::setProgramFolderOverride(QString()); }
    PortsFolder(const PortsFolder&) = delete;
    PortsFolder& operator=(const PortsFolder&) = delete;

    QString linkPath(int number) const {
        return DataFolder::portsPath() + QStringLiteral("/COM%1").arg(number);
    }
    // Makes ports/COM<number> name the pty's slave end.
    bool publish(PtyPair& pty, int number) const {
        return pty.isOpen() && pty.publishAs(linkPath(number).toStdString());
    }
    // A link whose device is gone, as after a virtual bus has ended.
    bool publishDangling(int number) const {
        return QFile::link(dir_.filePath(QStringLiteral("gone")), linkPath(number));
    }

private:
    QTemporaryDir dir_;
};

// "FD 66 CF" -> bytes; keeps expected bytes readable in test tables.
inline std::vector<std::uint8_t> hexBytes(const char* spaced) {
    const QByteArray raw = QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
    return {raw.begin(), raw.end()};
}

// CPU time of the calling thread, to show that a wait did not spin.
inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

#define SERIAL_TEST_MAIN(TestClass)                               \
    int main(int argc, char* argv[]) {                            \
        QTemporaryDir runtime;                                    \
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit()); \
        QApplication application(argc, argv);                     \
        TestClass test;                                           \
        return QTest::qExec(&test, argc, argv);                   \
    }
