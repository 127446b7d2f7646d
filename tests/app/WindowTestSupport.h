#pragma once
// What every window test needs: a real MainWindow with a data folder of its
// own (tests run side by side), and a private XDG_RUNTIME_DIR.

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "DataFolder.h"
#include "MainWindow.h"
#include "ProgramValues.h"

class WindowUnderTest {
public:
    enum class Start { Run, Skip };

    explicit WindowUnderTest(Start start = Start::Run, const QString& folderName = QString()) {
        folder_ = folderName.isEmpty() ? dir_.path() : dir_.filePath(folderName);
        QDir().mkpath(folder_);
        DataFolder::setProgramFolderOverride(folder_);
        window_ = std::make_unique<MainWindow>(values_);
        if (start == Start::Run) window_->startUpSequence();
    }
    ~WindowUnderTest() { DataFolder::setProgramFolderOverride(QString()); }

    MainWindow& window() { return *window_; }
    ProgramValues& values() { return values_; }
    const QString& folder() const { return folder_; }

    // Shown and laid out, so that places are final.
    void show() {
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

private:
    QTemporaryDir dir_;
    QString folder_;
    ProgramValues values_;
    std::unique_ptr<MainWindow> window_;
};

// Qt Test's main with a private runtime folder, so Qt has no reason to warn.
#define WINDOW_TEST_MAIN(TestClass)                               \
    int main(int argc, char* argv[]) {                            \
        QTemporaryDir runtime;                                    \
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit()); \
        QApplication application(argc, argv);                     \
        TestClass test;                                           \
        return QTest::qExec(&test, argc, argv);                   \
    }
