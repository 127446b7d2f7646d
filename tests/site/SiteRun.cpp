/*
 * Gives each test a temporary folder with its own copy of panel-config and a ports subfolder,
 * writes GBK site files into it, and runs panel-sim and panel-config there as child processes.
 * startSim sends the simulator's merged output to panel-sim.log in the folder. Both startSim and
 * waitForSimFrames learn what the simulator did only by rereading that log through bytesOf. The
 * destructor calls stopSim, so a simulator still running ends with the folder.
 */
#include "SiteRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "GbkCodec.h"

namespace {

constexpr int kRunDeadlineMs = 60000;
constexpr int kSimStartMs = 10000;
constexpr int kPollMs = 20;

}  // namespace

SiteRunFolder::SiteRunFolder() {
    program_ = dir_.filePath(QStringLiteral("panel-config"));
    // ready_ is true only if the folder exists, ports was made and the copy succeeded; the other
    // methods do not check it, so callers test ready() first.
    ready_ = dir_.isValid() && QDir(dir_.path()).mkpath(QStringLiteral("ports")) &&
             QFile::copy(QStringLiteral(PANEL_CONFIG_PATH), program_);
}

SiteRunFolder::~SiteRunFolder() { stopSim(); }

QString SiteRunFolder::writeSite(const QString& name, const QString& text) const {
    const QString file = path(name);
    QFile out(file);
    const std::string bytes = Gbk::fromQString(text);
    if (out.open(QIODevice::WriteOnly)) out.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return file;
}

QByteArray SiteRunFolder::bytesOf(const QString& name) const {
    QFile in(path(name));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<none>");
}

bool SiteRunFolder::startSim(const QStringList& args) {
    sim_ = std::make_unique<QProcess>();
    sim_->setProcessEnvironment(environmentWithoutDisplay());
    // Into a file: a pipe nobody reads would stop the bus once full.
    sim_->setProcessChannelMode(QProcess::MergedChannels);
    sim_->setStandardOutputFile(path(QStringLiteral("panel-sim.log")));
    sim_->start(QStringLiteral(PANEL_SIM_PATH),
                args + QStringList{"--ports-dir", path(QStringLiteral("ports"))});
    // It says which number to type once the link stands.
    for (int waited = 0; waited < kSimStartMs; waited += kPollMs) {
        if (bytesOf(QStringLiteral("panel-sim.log")).contains("port number to type into the tool"))
            return QFileInfo(path(QStringLiteral("ports/COM9"))).isSymLink();
        // If the simulator exits early, the wait ends with false at once instead of after the full
        // 10 s.
        if (sim_->waitForFinished(kPollMs)) return false;
    }
    return false;
}

void SiteRunFolder::stopSim() {
    if (!sim_) return;
    sim_->terminate();
    // The simulator gets 10 s to end after terminate, then is killed; the last wait has no limit,
    // so the process is reaped before sim_ is dropped.
    if (!sim_->waitForFinished(kSimStartMs)) sim_->kill();
    sim_->waitForFinished();
    sim_.reset();
}

bool SiteRunFolder::waitForSimFrames(int count) const {
    for (int waited = 0; waited < kRunDeadlineMs; waited += kPollMs) {
        // Counts every "] received " in the whole log, so count is a running total since the
        // simulator started, not frames since this call.
        if (bytesOf(QStringLiteral("panel-sim.log")).count("] received ") >= count) return true;
        QThread::msleep(kPollMs);
    }
    return false;
}

ProgramRun SiteRunFolder::run(const QStringList& args,
                              const std::function<void()>& whileRunning) const {
    return runProgram(program_, args, whileRunning, kRunDeadlineMs);
}
