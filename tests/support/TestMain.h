#pragma once
// The main of the Qt Test programs. Each folder's tests share one program;
// every test file registers its class with WIDGET_TEST_MAIN under the file's
// name without "tst_" (tst_port_window.cpp is "port_window"), and the
// program's first argument picks the one to run:
//     app_qt_tests port_window [Qt Test options]
// Each runs with a QApplication, a runtime folder of the test's own so that
// Qt has no reason to warn, and Qt's own texts in Chinese as the tool shows
// them.

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// Points XDG_RUNTIME_DIR at a fresh 0700 folder for as long as it lives.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder();
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

private:
    QTemporaryDir dir_;
};

using WidgetTestRun = std::function<int(int argc, char* argv[])>;
// Registers the test of a source file; returns how many are registered.
int registerWidgetTest(const char* sourceFile, WidgetTestRun run);

#define WIDGET_TEST_MAIN(TestClass)                               \
    [[maybe_unused]] static const int registered##TestClass =     \
        registerWidgetTest(__FILE__, [](int argc, char* argv[]) { \
            TestClass test;                                       \
            return QTest::qExec(&test, argc, argv);               \
        });
