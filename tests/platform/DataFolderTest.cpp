#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "DataFolder.h"

class DataFolderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void overrideNamesEveryPath();
    void emptyOverrideRestoresTheProgramFolder();
    void writableFolderIsKeptAndLeftClean();
    void unusableFolderFallsBackToUserFolder_data();
    void unusableFolderFallsBackToUserFolder();

private:
    QTemporaryDir configHome_;
    QTemporaryDir work_;
};

void DataFolderTest::initTestCase() {
    QVERIFY(configHome_.isValid());
    QVERIFY(work_.isValid());
    // The user's configuration folder lands in a private place, not in $HOME.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome_.path()));
    QCoreApplication::setOrganizationName(QStringLiteral("PanelTools"));
    QCoreApplication::setApplicationName(QStringLiteral("folderTest"));
}

void DataFolderTest::cleanup() { DataFolder::setProgramFolderOverride(QString()); }

void DataFolderTest::overrideNamesEveryPath() {
    const QString folder = work_.filePath(QStringLiteral("程序"));
    DataFolder::setProgramFolderOverride(folder);
    QCOMPARE(DataFolder::path(), folder);
    QCOMPARE(DataFolder::autosavePath(), QDir::toNativeSeparators(folder + "/配置.vek"));
    QCOMPARE(DataFolder::portsPath(), folder + "/ports");
}

void DataFolderTest::emptyOverrideRestoresTheProgramFolder() {
    DataFolder::setProgramFolderOverride(work_.path());
    DataFolder::setProgramFolderOverride(QString());
    // The test program's own folder is the build's bin folder, which is writable.
    QCOMPARE(DataFolder::path(), QCoreApplication::applicationDirPath());
    QCOMPARE(DataFolder::autosavePath(),
             QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/配置.vek"));
}

void DataFolderTest::writableFolderIsKeptAndLeftClean() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QCOMPARE(DataFolder::chooseFolder(folder.path()), folder.path());
    const QStringList left =
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
}

void DataFolderTest::unusableFolderFallsBackToUserFolder_data() {
    QTest::addColumn<QString>("programFolder");
    // A path below a regular file cannot hold files, not even for root.
    const QString regularFile = work_.filePath(QStringLiteral("plain.txt"));
    QFile file(regularFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QTest::newRow("below a regular file") << regularFile + "/bin";
    QTest::newRow("the regular file itself") << regularFile;
    QTest::newRow("missing folder") << work_.filePath(QStringLiteral("missing/bin"));
    QTest::newRow("empty") << QString();
    // Writable, but the autosave file there cannot be written, not even by root.
    const QString taken = work_.filePath(QStringLiteral("taken"));
    QVERIFY(QDir(taken).mkpath(QStringLiteral("配置.vek")));
    QTest::newRow("autosave name taken by a folder") << taken;
#ifdef Q_OS_LINUX
    // An existing folder that refuses new files whatever the permission bits say.
    QTest::newRow("existing folder refusing files") << QStringLiteral("/proc");
    // Writable for root, and still never the place for a user's settings.
    QTest::newRow("installed under /usr") << QStringLiteral("/usr/bin");
    QTest::newRow("installed under /usr/local") << QStringLiteral("/usr/local/bin/");
#endif
}

void DataFolderTest::unusableFolderFallsBackToUserFolder() {
    QFETCH(QString, programFolder);
    const QString expected = configHome_.path() + "/PanelTools/folderTest";
    QCOMPARE(DataFolder::chooseFolder(programFolder), expected);
    QVERIFY(QDir(expected).exists());
}

QTEST_GUILESS_MAIN(DataFolderTest)
#include "DataFolderTest.moc"
