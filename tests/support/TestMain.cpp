/*
 * Collects the test runs that WIDGET_TEST_MAIN registers during static initialisation into a map
 * keyed by test name. main then picks one by its first argument, removes that argument and passes
 * the rest to Qt Test.
 */
#include "TestMain.h"

#include <QFileInfo>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "QtTranslation.h"

namespace {

std::map<std::string, WidgetTestRun>& registry() {
    // A function-local static is built on first use, so registrations from other files' static
    // initialisers never find the map unconstructed.
    static std::map<std::string, WidgetTestRun> tests;
    return tests;
}

std::string testName(const char* sourceFile) {
    QString name = QFileInfo(QString::fromLocal8Bit(sourceFile)).completeBaseName();
    if (name.startsWith(QStringLiteral("tst_"))) name = name.mid(4);
    return name.toStdString();
}

int listTests(const char* program) {
    std::fprintf(stderr, "usage: %s <test> [Qt Test options]; tests:\n", program);
    for (const auto& entry : registry()) std::fprintf(stderr, "  %s\n", entry.first.c_str());
    return 2;
}

}  // namespace

int registerWidgetTest(const char* sourceFile, WidgetTestRun run) {
    registry()[testName(sourceFile)] = std::move(run);
    return static_cast<int>(registry().size());
}

int main(int argc, char* argv[]) {
    const PrivateRuntimeFolder runtime;
    QApplication application(argc, argv);
    installQtTranslation(application);

    std::vector<char*> args(argv, argv + argc);
    auto test = registry().end();
    if (args.size() > 1) test = registry().find(args[1]);
    if (test != registry().end()) {
        args.erase(args.begin() + 1);
    } else if (registry().size() == 1 && (args.size() == 1 || args[1][0] == '-')) {
        test = registry().begin();
    } else {
        return listTests(argv[0]);
    }
    return test->second(static_cast<int>(args.size()), args.data());
}
