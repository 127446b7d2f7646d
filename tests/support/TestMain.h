#pragma once
// Qt Test's main for the tests that need a QApplication, with a runtime
// folder of the test's own so that Qt has no reason to warn.

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

// Points XDG_RUNTIME_DIR at a fresh 0700 folder for as long as it lives.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder();
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

private:
    QTemporaryDir dir_;
};

#define WIDGET_TEST_MAIN(TestClass)             \
    int main(int argc, char* argv[]) {          \
        const PrivateRuntimeFolder runtime;     \
        QApplication application(argc, argv);   \
        TestClass test;                         \
        return QTest::qExec(&test, argc, argv); \
    }
