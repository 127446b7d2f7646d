// The program's command line as read before anything starts: Qt's own options
// for the window (as QGuiApplication's and QApplication's documentation list
// them, one row each) leave the window to open, the scan's and the monitor's
// values are read as given, and the monitor's refusals say why. The real
// program's answers are in tests/scan and tests/buslog.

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
    void monitorValues_data();
    void monitorValues();
    void monitorRefusals_data();
    void monitorRefusals();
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

void CommandLineTest::monitorValues_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("baudRate");
    QTest::addColumn<double>("seconds");  // 0: until interrupted
    QTest::newRow("defaults") << QStringList{"--monitor", "9"} << 9 << 9600 << 0.0;
    QTest::newRow("all given") << QStringList{"--monitor", "3", "--baud", "115200", "--for", "60"}
                               << 3 << 115200 << 60.0;
    QTest::newRow("with =") << QStringList{"--monitor=999", "--baud=19200", "--for=0.25"} << 999
                            << 19200 << 0.25;
    QTest::newRow("the last counts")
        << QStringList{"--monitor", "1",     "--baud", "9600",  "--baud",
                       "38400",     "--for", "5",      "--for", "2"}
        << 1 << 38400 << 2.0;
}

void CommandLineTest::monitorValues() {
    QFETCH(QStringList, args);
    QFETCH(double, seconds);
    const CommandLine::Request request = readArgs(args);
    QCOMPARE(request.error, QString());
    QCOMPARE(request.mode, CommandLine::Mode::Monitor);
    QTEST(request.monitor.port, "port");
    QTEST(request.monitor.baudRate, "baudRate");
    QCOMPARE(request.monitor.seconds.value_or(0.0), seconds);
}

void CommandLineTest::monitorRefusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    const QString rates = QStringLiteral("9600, 19200, 38400 or 115200");
    QTest::newRow("port 0") << QStringList{"--monitor", "0"}
                            << "--monitor takes a port number from 1 to 999, not \"0\"";
    QTest::newRow("rate 4800") << QStringList{"--monitor", "9", "--baud", "4800"}
                               << "--baud takes " + rates + ", not \"4800\"";
    QTest::newRow("rate 115201") << QStringList{"--monitor", "9", "--baud", "115201"}
                                 << "--baud takes " + rates + ", not \"115201\"";
    QTest::newRow("no seconds") << QStringList{"--monitor", "9", "--for", "-1"}
                                << "--for takes a number of seconds above 0, not \"-1\"";
    QTest::newRow("seconds text") << QStringList{"--monitor", "9", "--for", "ten"}
                                  << "--for takes a number of seconds above 0, not \"ten\"";
    QTest::newRow("for alone") << QStringList{"--for", "1"} << "--for needs --monitor";
    QTest::newRow("for with the scan")
        << QStringList{"--scan", "9", "--for", "1"} << "--for needs --monitor";
    QTest::newRow("from with the monitor")
        << QStringList{"--monitor", "9", "--from", "01"} << "--from needs --scan";
    QTest::newRow("baud alone") << QStringList{"--baud", "9600"}
                                << "--baud needs --scan or --monitor";
    QTest::newRow("both modes") << QStringList{"--monitor", "9", "--scan", "9"}
                                << "--scan and --monitor do not go together";
}

void CommandLineTest::monitorRefusals() {
    QFETCH(QStringList, args);
    QTEST(readArgs(args).error, "error");
}

WIDGET_TEST_MAIN(CommandLineTest)
#include "tst_command_line.moc"
