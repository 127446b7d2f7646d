#pragma once
// A program of the project run to its end as a script runs it, without a
// display of any kind and without the scan's widened reply window
// (PANEL_SCAN_REPLY_WINDOW_MS) unless the test sets it: its exit code and
// what it printed.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

struct ProgramRun {
    int exitCode = -1;  // -1: it crashed or did not end in time
    QByteArray out;
    QByteArray err;
};

inline QProcessEnvironment environmentWithoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("PANEL_SCAN_REPLY_WINDOW_MS"));
    return env;
}

// whileRunning, when given, acts once the program has started; extraEnv: the
// variables set for the program besides the test's own.
inline ProgramRun runProgram(const QString& program, const QStringList& args,
                             const std::function<void()>& whileRunning = {},
                             int deadlineMs = 60000,
                             const QList<QPair<QString, QString>>& extraEnv = {}) {
    QProcess process;
    QProcessEnvironment env = environmentWithoutDisplay();
    for (const auto& [name, value] : extraEnv) env.insert(name, value);
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (whileRunning) whileRunning();
    ProgramRun result;
    if (!process.waitForFinished(deadlineMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
