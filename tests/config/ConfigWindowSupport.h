#pragma once
// Shared by the window tests of the configuration files: file bytes, the GBK
// names of the file's keys, a whole window's state, and typing a name into
// the file dialog.

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <array>
#include <string>

#include "GbkCodec.h"
#include "LearningTable.h"
#include "MainWindow.h"
#include "ModalSteps.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace cfgtest {

// GBK bytes of the file's names, written out.
inline const std::string kSerialHeader = "[\xB4\xAE\xBF\xDA\xC5\xE4\xD6\xC3]\r\n";  // [串口配置]
inline const std::string kLearningHeader =
    "[\xD1\xA7\xCF\xB0\xC7\xF8\xC5\xE4\xD6\xC3]\r\n";              // [学习区配置]
inline const std::string kPortKey = "\xB6\xCB\xBF\xDA\xBA\xC5";    // 端口号
inline const std::string kBaudKey = "\xB2\xA8\xCC\xD8\xC2\xCA";    // 波特率
inline const std::string kDataKey = "\xCA\xFD\xBE\xDD";            // 数据
inline const std::string kKeyBoxKey = "\xB0\xB4\xBC\xFC\xBF\xF2";  // 按键框
inline const std::string kActionBoxKey = "\xB0\xB4\xBC\xFC\xD7\xB4\xCC\xAC\xBF\xF2";  // 按键状态框

inline const char kBase[] = "Pavorin_V3.00   ";

inline std::string twoDigits(int row) {
    return std::string{char('0' + row / 10), char('0' + row % 10)};
}

inline std::string readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    return file.readAll().toStdString();
}

inline bool writeBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// A unix-domain socket: listed by the folder, but open() fails for anyone,
// root included.
inline bool makeSocketFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::size_t(native.size()) >= sizeof address.sun_path) return false;
    std::copy(native.begin(), native.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// Everything of the window that the file carries, as the controls show it.
struct WindowState {
    QString port, baud;
    struct Row {
        int key = -1, action = -1;
        QString data;
        bool operator==(const Row& o) const {
            return key == o.key && action == o.action && data == o.data;
        }
    };
    std::array<Row, 48> rows;
};

inline QLineEdit* portBox(MainWindow& w) { return w.control<QLineEdit>(QStringLiteral("编辑框1")); }
inline QLineEdit* baudBox(MainWindow& w) { return w.control<QLineEdit>(QStringLiteral("编辑框2")); }

inline WindowState stateOf(MainWindow& w) {
    WindowState s;
    s.port = portBox(w)->text();
    s.baud = baudBox(w)->text();
    for (int r = 1; r <= 48; ++r) {
        const LearningRowControls& row = w.learningTable().row(r);
        s.rows[r - 1] = {row.triggerKey->currentIndex(), row.action->currentIndex(),
                         row.data->text()};
    }
    return s;
}

inline void setState(MainWindow& w, const WindowState& s) {
    portBox(w)->setText(s.port);
    baudBox(w)->setText(s.baud);
    for (int r = 1; r <= 48; ++r) {
        const LearningRowControls& row = w.learningTable().row(r);
        row.triggerKey->setCurrentIndex(s.rows[r - 1].key);
        row.action->setCurrentIndex(s.rows[r - 1].action);
        // As the program sets it: the box's capitals rule is for typing only.
        w.learningTable().setDataText(r, Gbk::fromQString(s.rows[r - 1].data));
    }
}

// The state right after loading a file that holds none of the keys.
inline WindowState resetState() {
    WindowState s;
    for (auto& row : s.rows) row = {0, 0, QString()};
    return s;
}

// Compares control by control, so that a failure names the row.
inline bool sameState(const WindowState& actual, const WindowState& expected) {
    bool same = true;
    auto check = [&same](bool ok, const QString& what) {
        if (!ok) {
            qWarning("differs: %s", qUtf8Printable(what));
            same = false;
        }
    };
    check(actual.port == expected.port, "port: " + actual.port + " / " + expected.port);
    check(actual.baud == expected.baud, "baud: " + actual.baud + " / " + expected.baud);
    for (int r = 0; r < 48; ++r) {
        const auto& a = actual.rows[r];
        const auto& e = expected.rows[r];
        check(a == e, QStringLiteral("row %1: %2 %3 '%4' / %5 %6 '%7'")
                          .arg(r + 1)
                          .arg(a.key)
                          .arg(a.action)
                          .arg(a.data)
                          .arg(e.key)
                          .arg(e.action)
                          .arg(e.data));
    }
    return same;
}

// The file-name box of Qt's own file dialog.
inline QLineEdit* nameEdit(QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Types a name, as the user would, and confirms it with Return.
inline void typeNameAndConfirm(QFileDialog* dialog, const QString& name) {
    QLineEdit* edit = nameEdit(dialog);
    QVERIFY(edit);
    edit->setFocus();
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The question about edits not saved into the file in use, answered with
// the button of that caption (保存, 不保存, 取消).
inline void answerSaveQuestion(ModalSteps& steps, const QString& answer) {
    steps.then<QMessageBox>([answer](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == answer) b->click();
        }
    });
}

}  // namespace cfgtest
