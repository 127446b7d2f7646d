/*
 * Writes what the modes without a window print: text on standard error in the local encoding, raw
 * bytes on standard output, each flushed at once. It also tells whether standard error is a
 * terminal and words a port that would not open.
 */
#include "CommandLineOutput.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
// The Windows runtime spells isatty with a leading underscore, and standard error is descriptor 2
// there too.
#define isatty _isatty
#define STDERR_FILENO 2
#else
#include <unistd.h>
#endif

#include "SerialPortObject.h"

namespace CommandLineOutput {

void printErr(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void printOut(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

bool errIsTerminal() { return isatty(STDERR_FILENO); }

QString portNotOpened(int number, const SerialPortObject& port) {
    const PortOpenFailure& failure = port.lastOpenFailure();
    return QStringLiteral("panel-config: cannot open port %1: %2: %3\n")
        .arg(number)
        .arg(failure.device, failure.reasonText());
}

}  // namespace CommandLineOutput
