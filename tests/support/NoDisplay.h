#pragma once
// The environment of a program a test runs as a script would: no display of
// any kind, so that a mode that must not need one shows it does not.

#include <QProcessEnvironment>

inline QProcessEnvironment environmentWithoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}
