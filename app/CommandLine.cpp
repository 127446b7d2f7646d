/*
 * Turns the program's arguments into a Request. A single table lists each option's names, value
 * name and help text, and says whether the option selects a mode or goes with certain modes.
 * declareOptions gives that table, together with Qt's own window options (hidden from the help),
 * to QCommandLineParser. read() then parses the arguments, refuses positional arguments, lets
 * --help win over everything else, and checks that at most one mode is selected and that every
 * companion option fits it. It then reads and checks the selected mode's values, storing the first
 * problem in request.error. usage() puts a fixed text in front of the option list that Qt
 * generates.
 */
#include "CommandLine.h"

#include <QCommandLineParser>

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "PanelConfig.h"

namespace CommandLine {

namespace {

// What an option of the program does: select a mode, or go with the modes named.
enum class Role { Selects, GoesWith };

// One row per option, read by declaring, by the mode checks and by the refusal messages.
struct OptionRow {
    // longName and checkModes take names.last(), so a short alias must come before the long name.
    QStringList names;  // the long name last
    QString valueName;  // empty for a switch
    QString description;
    Role role;
    // For a Selects row only the first mode is used; for a GoesWith row the order of the modes is
    // the order in which "needs" lists the selecting options.
    std::vector<Mode> modes;  // the mode it selects, or the modes it goes with
};

const std::vector<OptionRow>& optionRows() {
    // A function-local static is built once, so the pointers that rowNamed returns into it stay
    // valid.
    static const std::vector<OptionRow> rows = {
        {{"h", "help"}, {}, "Prints this text and exits.", Role::Selects, {Mode::Help}},
        {{"version"}, {}, "Prints the version and exits.", Role::Selects, {Mode::Version}},
        {{"scan"},
         "N",
         "Scans the bus on port number N without a window.",
         Role::Selects,
         {Mode::Scan}},
        {{"monitor"},
         "N",
         "Prints every frame received on port number N until Ctrl+C, without a window.",
         Role::Selects,
         {Mode::Monitor}},
        {{"check"},
         "N",
         "Holds the site's plan against the bus on port number N (with --site).",
         Role::Selects,
         {Mode::SiteCheck}},
        {{"report"},
         "OUT",
         "Writes the site's report into OUT, .html or .csv (with --site).",
         Role::Selects,
         {Mode::SiteReport}},
        {{"commission"},
         "N",
         "Commissions the site's panel NAME on the bus on port number N (with --site and "
         "--panel).",
         Role::Selects,
         {Mode::SiteCommission}},
        {{"site"},
         "FILE",
         "The site file of --check, --report and --commission; with --monitor, frames "
         "that carry a planned row's data are named by its panel and row.",
         Role::GoesWith,
         {Mode::SiteCheck, Mode::SiteReport, Mode::SiteCommission, Mode::Monitor}},
        {{"panel"},
         "NAME",
         "The planned panel that --commission sets up, by its 名称.",
         Role::GoesWith,
         {Mode::SiteCommission}},
        {{"bus"},
         "LABEL",
         "The bus of the site that --check holds against the port (default: every bus).",
         Role::GoesWith,
         {Mode::SiteCheck}},
        {{"baud"},
         "R",
         "The line rate in bit/s: 9600 (default), 19200, 38400 or 115200.",
         Role::GoesWith,
         {Mode::Scan, Mode::SiteCheck, Mode::SiteCommission, Mode::Monitor}},
        {{"from"},
         "XX",
         "The first address asked (default 01).",
         Role::GoesWith,
         {Mode::Scan, Mode::SiteCheck}},
        {{"to"},
         "YY",
         "The last address asked (default FE).",
         Role::GoesWith,
         {Mode::Scan, Mode::SiteCheck}},
        {{"reply-window"},
         "MS",
         "How long each address is listened to, 1 to 1000 ms (default: 20 at 9600).",
         Role::GoesWith,
         {Mode::Scan, Mode::SiteCheck, Mode::SiteCommission}},
        {{"for"},
         "SECONDS",
         "How long --monitor listens (default: until Ctrl+C).",
         Role::GoesWith,
         {Mode::Monitor}},
    };
    return rows;
}

// Qt's options for the window, as QGuiApplication and QApplication document
// them (X11 and Windows ones included): known here so that they are no error,
// hidden from the usage, and left in argv for QApplication, which takes them out.
const QStringList kQtOptionsWithValue = {"platform",        "platformpluginpath",
                                         "platformtheme",   "plugin",
                                         "qwindowgeometry", "geometry",
                                         "qwindowicon",     "icon",
                                         "qwindowtitle",    "title",
                                         "session",         "display",
                                         "visual",          "name",
                                         "style",           "stylesheet",
                                         "qmljsdebugger",   "dialogs",
                                         "fontengine"};
// Qt's window options that take no value.
const QStringList kQtSwitches = {"reverse", "widgetcount", "nograb", "dograb", "testability"};

QString dashed(const QString& name) {
    // Example: "h" gives "-h" and "scan" gives "--scan".
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

QString longName(const OptionRow& row) { return dashed(row.names.last()); }

void declareOptions(QCommandLineParser& parser) {
    // "-platform" is one option, as Qt spells its own, not the letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionRow& row : optionRows()) {
        parser.addOption(QCommandLineOption(row.names, row.description, row.valueName));
    }
    // Compares the list pointer to tell which of the two Qt lists is being declared.
    for (const QStringList* names : {&kQtOptionsWithValue, &kQtSwitches}) {
        for (const QString& name : *names) {
            QCommandLineOption option(name);
            // A value name makes the parser take the next argument as the option's value, as in
            // "-style fusion".
            if (names == &kQtOptionsWithValue) option.setValueName(QStringLiteral("value"));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }
}

// Returns null for Qt's own options, which are not in the table.
const OptionRow* rowNamed(const QString& name) {
    for (const OptionRow& row : optionRows()) {
        if (row.names.contains(name)) return &row;
    }
    return nullptr;
}

// The option's name without its dashes and value: "--speed=1" gives "speed".
QString optionName(const QString& argument) {
    // Example: "--scan=3" gives "scan", and "-platform" gives "platform". When there is no '=',
    // indexOf returns -1 and left(-1) keeps the whole name.
    QString name = argument.startsWith(QStringLiteral("--")) ? argument.mid(2) : argument.mid(1);
    return name.left(name.indexOf(QLatin1Char('=')));
}

// The argument that spelled the option, as typed; the last one for a repeated option.
QString spelledAs(const QStringList& arguments, const QString& name, bool withValue) {
    // Searches from the end so that a repeated option reports its last spelling, and stops before
    // index 0, the program's name. If no argument matches, the name with its dashes is used.
    for (qsizetype i = arguments.size() - 1; i > 0; --i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QLatin1Char('-')) || optionName(argument) != name) continue;
        // Without the value, "--help=1" is reported as "--help".
        return withValue ? argument : argument.left(argument.indexOf(QLatin1Char('=')));
    }
    return dashed(name);
}

// Why the parser refused the arguments, in the program's own words.
QString refusal(const QCommandLineParser& parser, const QStringList& arguments) {
    // Unknown options are reported first.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        return QStringLiteral("unknown option %1").arg(spelledAs(arguments, unknown.first(), true));
    }
    // Otherwise parsing stopped at the last option it found: a value missing
    // at the end of the arguments, or one given to a switch.
    const QStringList found = parser.optionNames();
    // If no option was found, Qt's own error text is used.
    if (found.isEmpty()) return parser.errorText();
    const QString name = found.last();
    const OptionRow* row = rowNamed(name);
    // Example: "panel-config --scan" gives "--scan needs a value", and "--version=2" gives
    // "--version takes no value".
    const bool takesValue = row ? !row->valueName.isEmpty() : kQtOptionsWithValue.contains(name);
    return QStringLiteral("%1 %2").arg(
        spelledAs(arguments, name, false),
        takesValue ? QStringLiteral("needs a value") : QStringLiteral("takes no value"));
}

std::optional<int> decimal(const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // A leading '+' is refused even though toInt accepts it, so "+5" counts as no number.
    if (!ok || text.startsWith(QLatin1Char('+')) || value < low || value > high) return {};
    return value;
}

// Only the rates a panel can be set to: no panel answers at any other.
std::optional<int> panelRate(const QString& text) {
    // First the value must be a positive decimal, then it must be one of the panel rates.
    const std::optional<int> rate = decimal(text, 1, INT_MAX);
    const auto& rates = panel::kPanelBaudRates;
    if (!rate || std::find(rates.begin(), rates.end(), *rate) == rates.end()) return {};
    return rate;
}

QString panelRatesText() {
    QStringList rates;
    for (const int rate : panel::kPanelBaudRates) rates << QString::number(rate);
    const QString last = rates.takeLast();
    // Example: the rates 9600, 19200 and 38400 give "9600, 19200 or 38400".
    return rates.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

std::optional<int> address(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 16);
    // Requires exactly two hex digits: "05" passes, "5" fails on its length, and "00" or "FF" fail
    // on the range.
    if (!ok || text.size() != 2 || value < 0x01 || value > 0xFE) return {};
    return value;
}

std::optional<double> seconds(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    // The negated test also refuses NaN, which fails every comparison.
    if (!ok || !(value > 0) || value > MonitorCommandLine::kLongestSeconds) return {};
    return value;
}

const QString kPortNumber = QStringLiteral("a port number from 1 to 999");

std::optional<int> portNumber(const QString& text) { return decimal(text, 1, 999); }

// Every value given for the option must be what it takes; the last one counts.
template <typename Read, typename Value>
bool readValues(const QCommandLineParser& parser, const QString& name, const QString& wanted,
                Read read, Value& into, QString& error) {
    for (const QString& value : parser.values(name)) {
        const std::optional<Value> v = read(value);
        if (!v) {
            error = QStringLiteral("--%1 takes %2, not \"%3\"").arg(name, wanted, value);
            return false;
        }
        into = *v;
    }
    return true;
}

// The bus options of --scan and --check: the port, the rate, the range and
// the reply window.
struct BusOptions {
    // The defaults stand whenever the option is not given.
    int port = 0;
    int baudRate = 9600;
    int first = 0x01;
    int last = 0xFE;
    // Left empty when --reply-window is not given.
    std::optional<int> replyWindowMs;
};

void readBus(const QCommandLineParser& parser, const QString& portOption, BusOptions& o,
             QString& error) {
    const auto window = [](const QString& v) { return decimal(v, 1, 1000); };
    const QString anAddress = QStringLiteral("an address of two hex digits, 01 to FE");
    int windowMs = 0;
    // The || chain stops at the first option that fails and leaves its message in error.
    if (!readValues(parser, portOption, kPortNumber, portNumber, o.port, error) ||
        !readValues(parser, "baud", panelRatesText(), panelRate, o.baudRate, error) ||
        !readValues(parser, "from", anAddress, address, o.first, error) ||
        !readValues(parser, "to", anAddress, address, o.last, error) ||
        !readValues(parser, "reply-window", "a time from 1 to 1000 ms", window, windowMs, error)) {
        return;
    }
    // windowMs is copied only when the option was given, so an absent option leaves the reply
    // window empty rather than 0.
    if (parser.isSet(QStringLiteral("reply-window"))) o.replyWindowMs = windowMs;
    // The check comes after both ends are read; equal ends, which ask a single address, pass.
    if (o.first > o.last) error = QStringLiteral("--from must not lie above --to");
}

void readScan(const QCommandLineParser& parser, Request& request) {
    BusOptions bus;
    readBus(parser, QStringLiteral("scan"), bus, request.error);
    // Fills request.scan even after an error; the caller goes by request.error.
    request.scan = {bus.port, bus.baudRate, bus.first, bus.last, bus.replyWindowMs};
}

// The last value given for the option; a value may not be empty.
bool readText(const QCommandLineParser& parser, const QString& name, const QString& wanted,
              QString& into, QString& error) {
    for (const QString& value : parser.values(name)) {
        if (value.isEmpty()) {
            error = QStringLiteral("--%1 takes %2, not \"\"").arg(name, wanted);
            return false;
        }
        // As with readValues, the last value wins, and an empty value anywhere is refused.
        into = value;
    }
    return true;
}

void readSite(const QCommandLineParser& parser, Request& request) {
    SiteCommandLine::Options& o = request.site;
    QString& error = request.error;
    // The selecting option's spelling, used in the messages below.
    const QString mode = request.mode == Mode::SiteCheck        ? QStringLiteral("--check")
                         : request.mode == Mode::SiteCommission ? QStringLiteral("--commission")
                                                                : QStringLiteral("--report");
    if (!parser.isSet(QStringLiteral("site"))) {
        error = QStringLiteral("%1 needs --site").arg(mode);
        return;
    }
    if (!readText(parser, "site", "a site file", o.sitePath, error)) return;
    // A report reads only the site and output paths and returns before the bus options, so it
    // never needs a port.
    if (request.mode == Mode::SiteReport) {
        if (!readText(parser, "report", "a file name", o.reportPath, error)) return;
        const QString lower = o.reportPath.toLower();
        // The extension is matched without regard to case, so "OUT.HTM" gives an HTML report.
        if (lower.endsWith(QStringLiteral(".csv"))) {
            o.reportKind = site::ReportKind::Csv;
        } else if (lower.endsWith(QStringLiteral(".html")) ||
                   lower.endsWith(QStringLiteral(".htm"))) {
            o.reportKind = site::ReportKind::Html;
        } else {
            error = QStringLiteral("--report takes a file name ending in .html or .csv, not \"%1\"")
                        .arg(o.reportPath);
        }
        return;
    }
    if (request.mode == Mode::SiteCommission) {
        if (!parser.isSet(QStringLiteral("panel"))) {
            error = QStringLiteral("--commission needs --panel");
            return;
        }
        if (!readText(parser, "panel", "a panel's name", o.panelName, error)) return;
    }
    BusOptions bus;
    // The port number comes from the mode's own option, --commission N or --check N.
    readBus(parser,
            request.mode == Mode::SiteCommission ? QStringLiteral("commission")
                                                 : QStringLiteral("check"),
            bus, error);
    o.port = bus.port;
    o.baudRate = bus.baudRate;
    o.first = bus.first;
    o.last = bus.last;
    o.replyWindowMs = bus.replyWindowMs;
    QString label;
    // readText also returns true when --bus is absent, so isSet tells an absent bus from one that
    // was given; the bus is read only if nothing failed before.
    if (error.isEmpty() && readText(parser, "bus", "a bus's label", label, error) &&
        parser.isSet(QStringLiteral("bus"))) {
        o.bus = label;
    }
}

void readMonitor(const QCommandLineParser& parser, Request& request) {
    MonitorCommandLine::Options& o = request.monitor;
    QString& error = request.error;
    double forSeconds = 0;
    // The port comes from --monitor's own value, and the same rate rule applies as for --scan.
    if (!readValues(parser, "monitor", kPortNumber, portNumber, o.port, error) ||
        !readValues(parser, "baud", panelRatesText(), panelRate, o.baudRate, error) ||
        !readValues(parser, "for", "a number of seconds above 0", seconds, forSeconds, error)) {
        return;
    }
    // A duration is set only when --for is given.
    if (parser.isSet(QStringLiteral("for"))) o.seconds = forSeconds;
    QString sitePath;
    // --site is optional here; when it is absent o.sitePath stays unset.
    if (readText(parser, "site", "a site file", sitePath, error) &&
        parser.isSet(QStringLiteral("site"))) {
        o.sitePath = sitePath;
    }
}

// The modes the arguments select and the options that came without their mode.
QString checkModes(const QCommandLineParser& parser, Request& request) {
    QStringList selecting;
    for (const OptionRow& row : optionRows()) {
        // request.mode ends up as the last selecting option found. If none is found it keeps the
        // Request's default.
        if (row.role != Role::Selects || !parser.isSet(row.names.last())) continue;
        selecting << longName(row);
        request.mode = row.modes.front();
    }
    if (selecting.size() > 1)
        return selecting.join(QStringLiteral(" and ")) + " do not go together";
    for (const OptionRow& row : optionRows()) {
        if (row.role != Role::GoesWith || !parser.isSet(row.names.last())) continue;
        bool fits = false;
        QStringList modes;
        // Gathers the selecting options of the row's modes for the message while it checks whether
        // the row fits the chosen mode.
        for (const Mode mode : row.modes) {
            fits = fits || mode == request.mode;
            for (const OptionRow& selector : optionRows()) {
                if (selector.role == Role::Selects && selector.modes.front() == mode)
                    modes << longName(selector);
            }
        }
        // Example: "--baud 19200" with no mode gives "--baud needs --scan or --check or
        // --commission or --monitor", and "--panel X --check 3" gives "--panel needs
        // --commission".
        if (!fits) return QStringLiteral("%1 needs %2").arg(longName(row), modes.join(" or "));
    }
    return {};
}

}  // namespace

QStringList arguments(int argc, char** argv) {
    QStringList list;
    // Includes argv[0], which the parser takes as the program's name.
    for (int i = 0; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
    return list;
}

Request read(const QStringList& arguments) {
    Request request;
    QCommandLineParser parser;
    declareOptions(parser);
    // parse(), unlike process(), neither prints nor exits, so every refusal goes back in the
    // Request.
    if (!parser.parse(arguments)) {
        request.error = refusal(parser, arguments);
        return request;
    }
    // Example: "panel-config 3" gives "unexpected argument 3".
    if (!parser.positionalArguments().isEmpty()) {
        request.error =
            QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first());
        return request;
    }
    // Help answers whatever else was asked.
    if (parser.isSet(QStringLiteral("help"))) {
        request.mode = Mode::Help;
        return request;
    }
    // Values are read only after the mode is known and every companion option fits it.
    request.error = checkModes(parser, request);
    if (!request.error.isEmpty()) return request;
    if (request.mode == Mode::Scan) readScan(parser, request);
    if (request.mode == Mode::SiteCheck || request.mode == Mode::SiteReport ||
        request.mode == Mode::SiteCommission)
        readSite(parser, request);
    if (request.mode == Mode::Monitor) readMonitor(parser, request);
    return request;
}

QString usage() {
    QCommandLineParser parser;
    declareOptions(parser);
    // Qt's own text begins with a usage line of its own; the options follow it.
    const QString qtText = parser.helpText();
    // The text from the newline before "Options:" onward follows the fixed usage text with a blank
    // line between them; if that heading is missing, Qt's whole text is appended.
    const qsizetype options = qtText.indexOf(QStringLiteral("\nOptions:"));
    return QStringLiteral(
               "Usage: panel-config --scan N [--baud R] [--from XX] [--to YY] [--reply-window MS]\n"
               "       panel-config --site FILE --check N [--bus LABEL] [--baud R] [--from XX]\n"
               "                    [--to YY] [--reply-window MS]\n"
               "       panel-config --site FILE --report OUT.html|OUT.csv\n"
               "       panel-config --site FILE --commission N --panel NAME [--baud R]\n"
               "                    [--reply-window MS]\n"
               "       panel-config --monitor N [--baud R] [--for SECONDS] [--site FILE]\n"
               "       panel-config --help | --version\n"
               "       panel-config [Qt's options for the window]\n"
               "\n"
               "Without an option of its own the program opens its window; Qt's options\n"
               "for it (-platform, -style, -display, -geometry, ...) apply.\n"
               "\n"
               "--scan scans the panel bus without a window: opens port number N as the\n"
               "window does (the link ports/COM<N> in the data folder, else\n"
               "/dev/ttyUSB<N-1>) at R bit/s (9600, 19200, 38400 or 115200; default\n"
               "9600), asks every address from XX to YY (two hex digits, default 01 to\n"
               "FE) for its panel, listening MS milliseconds for each answer (default 20\n"
               "at 9600, 10 at 115200), and prints the panels that answered as CSV (UTF-8,\n"
               "lines ending in CR LF) on standard output:\n"
               "  地址,按键模式,结果\n"
               "  01,自定义A码,正常\n"
               "Results: 正常 (found), 地址冲突 (two panels answered at once),\n"
               "地址不符 (a panel answered with another address).\n"
               "\n"
               "--check holds the plan of the site file FILE against the bus on port N: the\n"
               "scan above, each address that may have answered late asked again for\n"
               "100 ms, and per planned panel of the bus LABEL (every bus without --bus)\n"
               "one CSV line, then one per address nobody planned that answered:\n"
               "  名称,总线,地址,计划模式,结果,总线模式\n"
               "  3层 302 门口,1号总线,05,固定AB码,正常,固定AB码\n"
               "  ,1号总线,21,,计划外,自定义A码\n"
               "Results: 正常, 模式不符, 地址不符, 地址冲突, 未应答, 计划外. Each checked\n"
               "panel's record in FILE gets the result and the time.\n"
               "--report writes the site's as-built report: one HTML page, or CSV.\n"
               "\n"
               "--commission sets up the planned panel NAME (its 名称) on the bus on port N:\n"
               "it asks the planned address first; a panel answering there alone is set\n"
               "up where it is, and when nobody answers the panel is taken as new (every\n"
               "panel into configuration state, exactly one may answer, then its address\n"
               "and mode). Then the planned settings, the learning table, a read back\n"
               "compared with the plan, and the exit from configuration state; the baud\n"
               "rate last when the plan changes it. Each step on standard error; the\n"
               "panel's record saved into FILE. Exit codes: 0 done and read back as\n"
               "planned, 3 read back different, 4 refused (no answer, or more than one\n"
               "panel answered), 1 the port was lost, 2 the port cannot be opened, 65 the\n"
               "site file or the panel's name cannot be used.\n"
               "--monitor listens on port number N, opened as --scan opens it, at R bit/s\n"
               "(9600, 19200, 38400 or 115200; default 9600) without sending anything, and\n"
               "prints every frame it receives as it comes, one line each, cut where the\n"
               "line stays quiet for 3.5 characters (at least 2 ms), in UTF-8, the columns\n"
               "separated by tabs: the time of day, the milliseconds since the frame before,\n"
               "收, the bytes in hex and what they mean:\n"
               "  10:42:05.123\t30.2\t收\t01 77 88 03\t面板 01 固定AB码\n"
               "With --site, a frame that carries a planned row's data names its panel and\n"
               "row:\n"
               "  10:42:07.480\t2357.3\t收\tA1 B2\t[面板1]「3层 302 门口」 地址05 行07 按键2 单击\n"
               "It says on standard error once it listens, and ends at Ctrl+C or after\n"
               "--for SECONDS.\n"
               "\n"
               "Exit codes: 0 done, 64 a bad command line; --scan: 1 the scan broke off,\n"
               "2 the port cannot be opened; --check: 0 every planned panel as planned and\n"
               "nothing unplanned answered, 3 a difference, 1 the port was lost, 2 the port\n"
               "cannot be opened; --monitor: 1 the port was lost, 2 the port cannot be\n"
               "opened; --check, --report and --monitor --site: 65 the site file cannot be\n"
               "used or its plan cannot be built (the reason on standard error); --report:\n"
               "73 the report cannot be written.\n") +
           (options < 0 ? qtText : qtText.mid(options));
}

}  // namespace CommandLine
