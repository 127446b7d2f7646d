// The program's command line on any arguments (the input cut at NUL bytes, as
// argv is): reading them never fails to give an answer, and a scan it accepts
// has values in the ranges the scan takes.

#include <QStringList>

#include "CommandLine.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QStringList arguments{QStringLiteral("panel-config")};
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!input.isEmpty()) {
        for (const QByteArray& argument : input.split('\0'))
            arguments << QString::fromUtf8(argument);
    }
    const CommandLine::Request request = CommandLine::read(arguments);
    if (arguments.size() == 1) FUZZ_CHECK(request.mode == CommandLine::Mode::Window);
    if (request.error.isEmpty() && request.mode == CommandLine::Mode::Scan) {
        const ScanCommandLine::Options& o = request.scan;
        FUZZ_CHECK(o.port >= 1 && o.port <= 999);
        FUZZ_CHECK(o.baudRate >= 1 && o.baudRate <= 4000000);
        FUZZ_CHECK(o.first >= 0x01 && o.first <= o.last && o.last <= 0xFE);
    }
    return 0;
}
