#pragma once
// A data folder of the test's own, given to the program instead of its own
// folder, so that tests running side by side never share an autosave file or
// a ports/COM<n> link. The expected paths are written out here, not asked of
// the code under test.

#include <QString>
#include <QTemporaryDir>

class PtyPair;

class TestDataFolder {
public:
    // The folder is the temporary folder itself, or a folder of that name inside it.
    explicit TestDataFolder(const QString& subfolder = QString());
    ~TestDataFolder();
    TestDataFolder(const TestDataFolder&) = delete;
    TestDataFolder& operator=(const TestDataFolder&) = delete;

    const QString& path() const { return path_; }
    // <folder>/配置.vek, with the platform's separators.
    QString autosavePath() const;
    // <folder>/ports/COM<number>.
    QString linkPath(int number) const;
    // The device that link names, by its own path (/dev/pts/N): what another
    // program opens.
    QString devicePath(int number) const;

    // Makes ports/COM<number> name the pty's slave end.
    bool publish(PtyPair& pty, int number) const;
    // A link whose device is gone, as after a virtual bus has ended.
    bool publishDangling(int number) const;

private:
    QTemporaryDir dir_;
    QString path_;
};
