/*
 * Runs commands on one serial port without a window. The constructor configures the port and
 * points the monitor at it; open starts the port or prints why it could not. run spins the event
 * loop until the runner finishes.
 */
#include "HeadlessBus.h"

#include <QCoreApplication>

#include "CommandLineOutput.h"
#include "ReplyWindow.h"

HeadlessBus::HeadlessBus(int port, int baudRate)
    : portNumber_(port), sender_(port_), runner_(sender_, nullptr) {
    port_.setSettings({port, baudRate});
    monitor_.listenTo(port_);
}

bool HeadlessBus::open() {
    if (port_.start()) return true;
    CommandLineOutput::printErr(CommandLineOutput::portNotOpened(portNumber_, port_));
    return false;
}

// outcome stays Cancelled when start refuses the command. The connection is removed afterwards, so
// a later run never calls this handler with its dead reference.
command::Outcome HeadlessBus::run(command::Command command) {
    command::Outcome outcome = command::Outcome::Cancelled;
    const auto connection =
        QObject::connect(&runner_, &CommandRunner::finished, [&outcome](command::Outcome ended) {
            outcome = ended;
            QCoreApplication::exit();
        });
    if (runner_.start(std::move(command))) QCoreApplication::exec();
    QObject::disconnect(connection);
    return outcome;
}

std::chrono::milliseconds commandLineReplyWindow(const std::optional<int>& typedMs, int baudRate) {
    if (typedMs) return std::chrono::milliseconds(*typedMs);
    constexpr int kLongestWindowMs = 1000;
    const std::chrono::milliseconds own = scan::replyWindow(baudRate);
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("PANEL_SCAN_REPLY_WINDOW_MS", &ok);
    // A typed --reply-window always wins. Otherwise the environment value is used only when it is
    // above the baud rate's own window and at most 1000 ms. Example, with an own window of 50: 30
    // gives 50, 400 gives 400, and 2000 gives 50.
    if (!ok || wanted <= own.count() || wanted > kLongestWindowMs) return own;
    return std::chrono::milliseconds(wanted);
}
