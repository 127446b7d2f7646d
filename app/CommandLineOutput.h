#pragma once
// What the modes without a window print: messages on standard error in the
// local encoding, results on standard output as the bytes they are, each
// flushed at once so that a pipe sees it as it happens.

#include <QByteArray>
#include <QString>

class SerialPortObject;

namespace CommandLineOutput {

void printErr(const QString& text);
void printOut(const QByteArray& bytes);
// Whether standard error is a terminal, where progress lines are welcome.
bool errIsTerminal();

// "panel-config: cannot open port N: <device>: <reason>\n", the reason as
// the window's status line gives it.
QString portNotOpened(int number, const SerialPortObject& port);

}  // namespace CommandLineOutput
