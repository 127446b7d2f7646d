#pragma once
// The real programs as a script runs them, without a display: panel-config
// copied into a folder of its own, whose ports/COM9 a panel-sim of that
// folder serves, and site files written there as GBK.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "ProgramRun.h"

class SiteRunFolder {
public:
    SiteRunFolder();
    ~SiteRunFolder();

    bool ready() const { return ready_; }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Writes the UTF-8 text as the GBK bytes of a site file; its path.
    QString writeSite(const QString& name, const QString& text) const;
    QByteArray bytesOf(const QString& name) const;

    // panel-sim with the arguments, on port 9 of this folder; true once it serves the link.
    bool startSim(const QStringList& args);
    void stopSim();
    // Waits until panel-sim has logged count received frames; false if they do not come.
    bool waitForSimFrames(int count) const;

    // Runs panel-config to its end; whileRunning, when given, acts meanwhile.
    ProgramRun run(const QStringList& args, const std::function<void()>& whileRunning = {}) const;

private:
    QTemporaryDir dir_;
    QString program_;
    std::unique_ptr<QProcess> sim_;
    bool ready_ = false;
};
