// The program's command line as read before anything starts: Qt's own options
// for the window (as QGuiApplication's and QApplication's documentation list
// them, one row each) leave the window to open, and the scan's values are read
// as given. The real program's answers are in tests/scan.

#include "CommandLine.h"
#include "TestMain.h"

Q_DECLARE_METATYPE(CommandLine::Mode)

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void qtWindowOptionsOpenTheWindow_data();
    void qtWindowOptionsOpenTheWindow();
    void scanValues_data();
    void scanValues();
};

namespace {

CommandLine::Request readArgs(const QStringList& args) {
    return CommandLine::read(QStringList{QStringLiteral("panel-config")} + args);
}

}  // namespace

void CommandLineTest::qtWindowOptionsOpenTheWindow_data() {
    QTest::addColumn<QStringList>("args");
    const QList<QStringList> documented = {
        {},
        {"-platform", "offscreen"},
        {"-platform", "xcb:nodisplay"},
        {"--platform", "offscreen"},
        {"-platformpluginpath", "/opt/plugins"},
        {"-platformtheme", "gtk3"},
        {"-plugin", "evdevtouch"},
        {"-qwindowgeometry", "100x100+50+50"},
        {"-qwindowicon", "panel.png"},
        {"-qwindowtitle", "Panels"},
        {"-reverse"},
        {"-session", "1234"},
        {"-qmljsdebugger=port:1234,block"},
        {"-style", "fusion"},
        {"-style=fusion"},
        {"--style", "fusion"},
        {"-stylesheet", "panel.qss"},
        {"-stylesheet=panel.qss"},
        {"-widgetcount"},
        // X11
        {"-display", ":0"},
        {"-geometry", "100x100+50+50"},
        {"-title", "Panels"},
        {"-icon", "panel.png"},
        {"-name", "panels"},
        {"-visual", "TrueColor"},
        {"-nograb"},
        {"-dograb"},
        // Windows
        {"-dialogs=none"},
        {"-fontengine=freetype"},
        {"-testability"},
    };
    QStringList all;
    for (const QStringList& args : documented) {
        QTest::newRow(args.isEmpty() ? "none" : qPrintable(args.join(' '))) << args;
        all += args;
    }
    QTest::newRow("all at once") << all;
}

void CommandLineTest::qtWindowOptionsOpenTheWindow() {
    QFETCH(QStringList, args);
    const CommandLine::Request request = readArgs(args);
    QCOMPARE(request.error, QString());
    QCOMPARE(request.mode, CommandLine::Mode::Window);
}

void CommandLineTest::scanValues_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("baudRate");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("defaults") << QStringList{"--scan", "9"} << 9 << 9600 << 0x01 << 0xFE;
    QTest::newRow("all given") << QStringList{"--scan", "999", "--baud", "115200",
                                              "--from", "1e",  "--to",   "FE"}
                               << 999 << 115200 << 0x1E << 0xFE;
    QTest::newRow("with =") << QStringList{"--scan=1", "--baud=38400", "--from=7F", "--to=7F"} << 1
                            << 38400 << 0x7F << 0x7F;
    QTest::newRow("19200") << QStringList{"--scan", "2", "--baud", "19200"} << 2 << 19200 << 0x01
                           << 0xFE;
    QTest::newRow("one dash") << QStringList{"-scan", "5", "-to", "10"} << 5 << 9600 << 0x01
                              << 0x10;
    QTest::newRow("the last counts")
        << QStringList{"--scan", "8", "--scan", "9"} << 9 << 9600 << 0x01 << 0xFE;
    QTest::newRow("beside Qt's options")
        << QStringList{"-platform", "offscreen", "--scan", "3", "-reverse"} << 3 << 9600 << 0x01
        << 0xFE;
}

void CommandLineTest::scanValues() {
    QFETCH(QStringList, args);
    const CommandLine::Request request = readArgs(args);
    QCOMPARE(request.error, QString());
    QCOMPARE(request.mode, CommandLine::Mode::Scan);
    QTEST(request.scan.port, "port");
    QTEST(request.scan.baudRate, "baudRate");
    QTEST(request.scan.first, "first");
    QTEST(request.scan.last, "last");
}

WIDGET_TEST_MAIN(CommandLineTest)
#include "tst_command_line.moc"
