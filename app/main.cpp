/*
 * Decides from the command line whether a window is needed at all. Help, version, the scan, site
 * and monitor modes, and any command-line error, are answered in runWithoutWindow before a
 * QApplication exists, printing to stdout or stderr and returning that mode's exit code. Only the
 * window mode builds the application, checks GBK conversion, creates the program's values and main
 * window, runs its start-up sequence, centres it and enters the event loop.
 */
#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "CommandLine.h"
#include "GbkCodec.h"
#include "MainWindow.h"
#include "MonitorCommandLine.h"
#include "ProgramValues.h"
#include "QtTranslation.h"
#include "ScanCommandLine.h"
#include "SiteCommandLine.h"
#include "WindowLayout.h"
#include "WindowOptions.h"

namespace {

// Flushed at once so that text on stdout and stderr comes out in the order it was printed.
void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Every mode but the window, answered before Qt needs a display.
int runWithoutWindow(const CommandLine::Request& request, int argc, char** argv) {
    // An error wins over any mode: the message, then the usage, and kBadCommandLine.
    if (!request.error.isEmpty()) {
        print(stderr,
              QStringLiteral("panel-config: %1\n\n%2").arg(request.error, CommandLine::usage()));
        return CommandLine::kBadCommandLine;
    }
    switch (request.mode) {
        case CommandLine::Mode::Help:
            print(stdout, CommandLine::usage());
            return CommandLine::kDone;
        case CommandLine::Mode::Version:
            print(stdout, QStringLiteral("panel-config %1\n").arg(PANEL_CONFIG_VERSION));
            return CommandLine::kDone;
        case CommandLine::Mode::Scan:
            return ScanCommandLine::run(argc, argv, request.scan);
        case CommandLine::Mode::SiteCheck:
            return SiteCommandLine::runCheck(argc, argv, request.site);
        case CommandLine::Mode::SiteReport:
            return SiteCommandLine::runReport(argc, argv, request.site);
        case CommandLine::Mode::SiteCommission:
            return SiteCommandLine::runCommission(argc, argv, request.site);
        case CommandLine::Mode::Monitor:
            return MonitorCommandLine::run(argc, argv, request.monitor);
        // main never sends Window here without an error, and that case returned above, so this
        // break only completes the switch.
        case CommandLine::Mode::Window:
            break;
    }
    return CommandLine::kDone;
}

}  // namespace

int main(int argc, char* argv[]) {
    const CommandLine::Request request = CommandLine::read(CommandLine::arguments(argc, argv));
    if (request.mode != CommandLine::Mode::Window || !request.error.isEmpty())
        return runWithoutWindow(request, argc, argv);
    // Qt's options for the window are still in argv: QApplication takes them.
    QApplication application(argc, argv);
    installQtTranslation(application);
    // Checked after QApplication exists, since the message box needs it.
    if (!Gbk::isAvailable()) {
        QMessageBox::critical(nullptr, QStringLiteral("信息："),
                              QStringLiteral("本系统缺少GBK编码转换，无法启动。"));
        return 1;
    }
    ProgramValues values;
    MainWindow window(values);
    window.startUpSequence();
    // Before the first show the frame is unknown, so the outer size comes from the layout's
    // constants.
    WindowOptions::centreOnScreen(window,
                                  QSize(WindowLayout::kOuterWidth, WindowLayout::kOuterHeight));
    window.show();
    // The event loop's own result is not passed on: once the window has run, the exit code is 0.
    application.exec();
    return 0;
}
