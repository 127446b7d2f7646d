// The program's command line as read before anything starts: Qt's own options
// for the window (as QGuiApplication's and QApplication's documentation list
// them, one row each) leave the window to open, the values of the scan, of
// the site's modes and of the monitor are read as given, and their refusals
// say why. The real program's answers are in tests/scan, tests/site and
// tests/buslog.

#include "CommandLine.h"
#include "TestMain.h"

// Mode must be a registered metatype before it can be a data column and be compared with QTEST in
// siteValues.
Q_DECLARE_METATYPE(CommandLine::Mode)

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void qtWindowOptionsOpenTheWindow_data();
    void qtWindowOptionsOpenTheWindow();
    void scanValues_data();
    void scanValues();
    void siteValues_data();
    void siteValues();
    void siteRefusals_data();
    void siteRefusals();
    void monitorValues_data();
    void monitorValues();
    void monitorRefusals_data();
    void monitorRefusals();
};

namespace {

// The list is given as argv would be, with a program name first, so each row lists only the
// options.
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
    // all collects every row's options, so the last row checks that the whole list still opens the
    // window when given together.
    QStringList all;
    for (const QStringList& args : documented) {
        // Each row is named after its options joined by spaces, and the empty list is named
        // "none".
        QTest::newRow(args.isEmpty() ? "none" : qPrintable(args.join(' '))) << args;
        all += args;
    }
    QTest::newRow("all at once") << all;
}

// Each Qt option must give no error and leave the mode at Window.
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
    QTest::addColumn<int>("replyWindowMs");  // 0: the rate's own
    // Only the port is given here, so the rate falls back to 9600, the range to 01–FE, and the
    // reply window is unset (0).
    QTest::newRow("defaults") << QStringList{"--scan", "9"} << 9 << 9600 << 0x01 << 0xFE << 0;
    // The range values are read as hex, including lower case: "1e" gives 0x1E.
    QTest::newRow("all given") << QStringList{"--scan",         "999", "--baud", "115200",
                                              "--from",         "1e",  "--to",   "FE",
                                              "--reply-window", "1000"}
                               << 999 << 115200 << 0x1E << 0xFE << 1000;
    // The option=value form is read the same way. A range of 7F to 7F is one address, and a window
    // of 1 ms is the lowest one accepted.
    QTest::newRow("with =") << QStringList{"--scan=1", "--baud=38400", "--from=7F", "--to=7F",
                                           "--reply-window=1"}
                            << 1 << 38400 << 0x7F << 0x7F << 1;
    QTest::newRow("19200") << QStringList{"--scan", "2", "--baud", "19200"} << 2 << 19200 << 0x01
                           << 0xFE << 0;
    // A single dash is accepted too, and "-to 10" reads as hex 0x10, which is 16.
    QTest::newRow("one dash") << QStringList{"-scan", "5", "-to", "10"} << 5 << 9600 << 0x01 << 0x10
                              << 0;
    // When an option is repeated, the last value wins: port 9, not 8.
    QTest::newRow("the last counts")
        << QStringList{"--scan", "8", "--scan", "9"} << 9 << 9600 << 0x01 << 0xFE << 0;
    // Qt's own options mixed in are passed over, and the mode stays Scan.
    QTest::newRow("beside Qt's options")
        << QStringList{"-platform", "offscreen", "--scan", "3", "-reverse"} << 3 << 9600 << 0x01
        << 0xFE << 0;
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
    // value_or(0) maps an unset reply window to the column's 0.
    QTEST(request.scan.replyWindowMs.value_or(0), "replyWindowMs");
}

void CommandLineTest::siteValues_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<CommandLine::Mode>("mode");
    QTest::addColumn<QString>("site");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("replyWindowMs");  // 0: the rate's own
    QTest::addColumn<QString>("bus");        // "-": every bus
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("csv");
    using M = CommandLine::Mode;
    // --site with --check gives SiteCheck with the default range, no bus (so every bus), no report
    // and no CSV.
    QTest::newRow("check") << QStringList{"--site", "a.mbsite", "--check", "9"} << M::SiteCheck
                           << "a.mbsite" << 9 << 0x01 << 0xFE << 0 << "-"
                           << "" << false;
    // The order of the options does not matter, a site path with a space is kept whole, and a bus
    // name is taken as given. The baud of 19200 is accepted, though no column compares it.
    QTest::newRow("check, all given")
        << QStringList{"--check=3",      "--site=b c.mbsite",
                       "--bus",          "1号总线",
                       "--baud",         "19200",
                       "--from",         "10",
                       "--to",           "2F",
                       "--reply-window", "100"}
        << M::SiteCheck << "b c.mbsite" << 3 << 0x10 << 0x2F << 100 << "1号总线"
        << "" << false;
    // Report mode has no port, so it stays 0. The ending ".HTML" is accepted in upper case and
    // gives a non-CSV report.
    QTest::newRow("report html") << QStringList{"--site", "a", "--report", "out.HTML"}
                                 << M::SiteReport << "a" << 0 << 0x01 << 0xFE << 0 << "-"
                                 << "out.HTML" << false;
    // A ".csv" ending gives the CSV kind, and --report may come before --site.
    QTest::newRow("report csv") << QStringList{"--report", "r.csv", "--site", "a"} << M::SiteReport
                                << "a" << 0 << 0x01 << 0xFE << 0 << "-"
                                << "r.csv" << true;
}

void CommandLineTest::siteValues() {
    QFETCH(QStringList, args);
    QFETCH(QString, bus);
    QFETCH(bool, csv);
    const CommandLine::Request request = readArgs(args);
    QCOMPARE(request.error, QString());
    QTEST(request.mode, "mode");
    const SiteCommandLine::Options& o = request.site;
    QTEST(o.sitePath, "site");
    QTEST(o.port, "port");
    QTEST(o.first, "first");
    QTEST(o.last, "last");
    QTEST(o.replyWindowMs.value_or(0), "replyWindowMs");
    // An unset bus reads as "-", which matches the rows that expect every bus.
    QCOMPARE(o.bus.value_or(QStringLiteral("-")), bus);
    QTEST(o.reportPath, "report");
    // Only CSV against not-CSV is compared here, so the HTML kind is checked only as "not CSV".
    QCOMPARE(o.reportKind == site::ReportKind::Csv, csv);
}

// Each row gives the whole expected error text, so any change to a message's wording fails here.
void CommandLineTest::siteRefusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("check without site") << QStringList{"--check", "9"} << "--check needs --site";
    QTest::newRow("report without site")
        << QStringList{"--report", "a.html"} << "--report needs --site";
    QTest::newRow("site alone") << QStringList{"--site", "a"}
                                << "--site needs --check or --report or --commission or --monitor";
    // --bus belongs to the site check alone, so the plain scan refuses it.
    QTest::newRow("bus with scan")
        << QStringList{"--scan", "9", "--bus", "1"} << "--bus needs --check";
    // The range options belong to the scan and the check, so a report refuses them even when the
    // site is given.
    QTest::newRow("range with report")
        << QStringList{"--site", "a", "--report", "a.csv", "--from", "01"}
        << "--from needs --scan or --check";
    // Two site modes at once are refused, even though each alone has what it needs.
    QTest::newRow("check and report")
        << QStringList{"--site", "a", "--check", "9", "--report", "a.csv"}
        << "--check and --report do not go together";
    QTest::newRow("commission without site")
        << QStringList{"--commission", "9", "--panel", "302"} << "--commission needs --site";
    QTest::newRow("commission without panel")
        << QStringList{"--site", "a", "--commission", "9"} << "--commission needs --panel";
    // --panel is refused outside --commission, even next to an otherwise valid check.
    QTest::newRow("panel with check")
        << QStringList{"--site", "a", "--check", "9", "--panel", "302"}
        << "--panel needs --commission";
    QTest::newRow("range with commission")
        << QStringList{"--site", "a", "--commission", "9", "--panel", "302", "--to", "10"}
        << "--to needs --scan or --check";
    // An empty value after "=" is refused rather than read as a panel without a name.
    QTest::newRow("empty panel name")
        << QStringList{"--site", "a", "--commission", "9", "--panel="}
        << "--panel takes a panel's name, not \"\"";
    // Only .html and .csv endings are taken, and the refusal quotes the file name.
    QTest::newRow("report kind") << QStringList{"--site", "a", "--report", "out.pdf"}
                                 << "--report takes a file name ending in .html or .csv, not "
                                    "\"out.pdf\"";
    QTest::newRow("empty site") << QStringList{"--site=", "--check", "9"}
                                << "--site takes a site file, not \"\"";
    // The reply window ranges from 1 to 1000 ms, so 0 falls just below it.
    QTest::newRow("reply window 0") << QStringList{"--scan", "9", "--reply-window", "0"}
                                    << "--reply-window takes a time from 1 to 1000 ms, not \"0\"";
    QTest::newRow("reply window text")
        << QStringList{"--site", "a", "--check", "9", "--reply-window", "long"}
        << "--reply-window takes a time from 1 to 1000 ms, not \"long\"";
    // A port must lie from 1 to 999, so 0 is refused the same way as for the scan and the monitor.
    QTest::newRow("check port") << QStringList{"--site", "a", "--check", "0"}
                                << "--check takes a port number from 1 to 999, not \"0\"";
    // Both ends are read as hex, so 0x20 above 0x10 is refused. Equal ends pass, as the "with ="
    // scan row shows.
    QTest::newRow("check range") << QStringList{"--site", "a",  "--check", "9",
                                                "--from", "20", "--to",    "10"}
                                 << "--from must not lie above --to";
}

void CommandLineTest::siteRefusals() {
    QFETCH(QStringList, args);
    // Only the error text is checked: the mode and values of a refused request are left untested.
    QTEST(readArgs(args).error, "error");
}

void CommandLineTest::monitorValues_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("baudRate");
    QTest::addColumn<double>("seconds");  // 0: until interrupted
    QTest::addColumn<QString>("site");    // "-": none
    // With no --for the monitor runs until interrupted, which the seconds column shows as 0, and
    // with no --site it shows "-".
    QTest::newRow("defaults") << QStringList{"--monitor", "9"} << 9 << 9600 << 0.0 << "-";
    QTest::newRow("all given") << QStringList{"--monitor", "3",  "--baud", "115200",
                                              "--for",     "60", "--site", "a b.mbsite"}
                               << 3 << 115200 << 60.0 << "a b.mbsite";
    // Fractional seconds are read, as in 0.25, and port 999 is the highest one accepted.
    QTest::newRow("with =") << QStringList{"--monitor=999", "--baud=19200", "--for=0.25"} << 999
                            << 19200 << 0.25 << "-";
    // Each repeated option keeps its last value: baud 38400, for 2 and site b.
    QTest::newRow("the last counts")
        << QStringList{"--monitor", "1",     "--baud", "9600",   "--baud", "38400",  "--for",
                       "5",         "--for", "2",      "--site", "a",      "--site", "b"}
        << 1 << 38400 << 2.0 << "b";
}

void CommandLineTest::monitorValues() {
    QFETCH(QStringList, args);
    QFETCH(double, seconds);
    const CommandLine::Request request = readArgs(args);
    QCOMPARE(request.error, QString());
    QCOMPARE(request.mode, CommandLine::Mode::Monitor);
    QTEST(request.monitor.port, "port");
    QTEST(request.monitor.baudRate, "baudRate");
    // The seconds are compared with QCOMPARE on a fetched double, and an unset value maps to 0.0.
    QCOMPARE(request.monitor.seconds.value_or(0.0), seconds);
    QTEST(request.monitor.sitePath.value_or(QStringLiteral("-")), "site");
}

void CommandLineTest::monitorRefusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    // The four rates are the only ones --baud accepts, and each rate refusal repeats this list.
    const QString rates = QStringLiteral("9600, 19200, 38400 or 115200");
    QTest::newRow("port 0") << QStringList{"--monitor", "0"}
                            << "--monitor takes a port number from 1 to 999, not \"0\"";
    // Rates below and above the list, and ones that differ by just one, such as 115201, are all
    // refused.
    QTest::newRow("rate 4800") << QStringList{"--monitor", "9", "--baud", "4800"}
                               << "--baud takes " + rates + ", not \"4800\"";
    QTest::newRow("rate 115201") << QStringList{"--monitor", "9", "--baud", "115201"}
                                 << "--baud takes " + rates + ", not \"115201\"";
    // Seconds must be above 0, so a negative value is refused just as text is.
    QTest::newRow("no seconds") << QStringList{"--monitor", "9", "--for", "-1"}
                                << "--for takes a number of seconds above 0, not \"-1\"";
    QTest::newRow("seconds text") << QStringList{"--monitor", "9", "--for", "ten"}
                                  << "--for takes a number of seconds above 0, not \"ten\"";
    // --for is refused both alone and beside the scan: only the monitor takes it.
    QTest::newRow("for alone") << QStringList{"--for", "1"} << "--for needs --monitor";
    QTest::newRow("for with the scan")
        << QStringList{"--scan", "9", "--for", "1"} << "--for needs --monitor";
    // The monitor refuses the range options the same way a report does.
    QTest::newRow("from with the monitor")
        << QStringList{"--monitor", "9", "--from", "01"} << "--from needs --scan or --check";
    QTest::newRow("bus with the monitor")
        << QStringList{"--monitor", "9", "--site", "a", "--bus", "1"} << "--bus needs --check";
    QTest::newRow("empty site") << QStringList{"--monitor", "9", "--site="}
                                << "--site takes a site file, not \"\"";
    // --baud alone names the four modes that take it.
    QTest::newRow("baud alone") << QStringList{"--baud", "9600"}
                                << "--baud needs --scan or --check or --commission or --monitor";
    // Two modes at once are refused, and the message names them in the order scan, then monitor.
    QTest::newRow("both modes") << QStringList{"--monitor", "9", "--scan", "9"}
                                << "--scan and --monitor do not go together";
}

void CommandLineTest::monitorRefusals() {
    QFETCH(QStringList, args);
    QTEST(readArgs(args).error, "error");
}

WIDGET_TEST_MAIN(CommandLineTest)
#include "tst_command_line.moc"
