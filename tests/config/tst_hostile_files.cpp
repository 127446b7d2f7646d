// Configuration files nobody should have to load, each loaded as the autosave
// file at start and picked through "打开文件": no crash, start-up well inside
// its deadline, the window's values as the reading rules give them, the word
// the window gives about an autosave file that cannot be used, and what
// happens to the file at exit (a FIFO, a device or a folder is never written).

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <random>

#include "BoxAnswers.h"
#include "ConfigFile.h"
#include "ConfigSteps.h"
#include "ConfigWindowSupport.h"
#include "ModalSteps.h"
#include "TestMain.h"
#include "TestWindow.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace cfgtest;

namespace {

constexpr qint64 kStartDeadlineMs = 3000;
const QString kWarningStart = QStringLiteral("退出时设置不会自动保存：");

// What the file or the thing in its place is: compared before and after.
QString snapshot(const QString& path) {
    // Describes whatever sits at the path itself, since lstat does not follow a link: "missing"
    // when lstat fails, otherwise the type bits, the permission bits in octal (ReadOwner |
    // ReadGroup prints as 440), size and mtime to the nanosecond, plus a link's target. Any write,
    // chmod, replacement or touch changes the string.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("missing");
    QString text = QStringLiteral("type %1 mode %2 size %3 mtime %4.%5")
                       .arg(st.st_mode & S_IFMT)
                       .arg(st.st_mode & 07777, 0, 8)
                       .arg(st.st_size)
                       .arg(st.st_mtim.tv_sec)
                       .arg(st.st_mtim.tv_nsec);
    if (S_ISLNK(st.st_mode)) text += QStringLiteral(" -> ") + QFile::symLinkTarget(path);
    QFile file(path);
    // Only regular files under 20 MiB (20 << 20 = 20971520 bytes) get their content hashed, so the
    // 100 MB row is compared by size and mtime alone. A FIFO or device is never opened here, and
    // opening a FIFO for reading would wait for a writer.
    if (S_ISREG(st.st_mode) && st.st_size < (qint64{20} << 20) && file.open(QIODevice::ReadOnly)) {
        text += QStringLiteral(" md5 ") +
                QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
    }
    return text;
}

// A configuration as the tool writes it, and the window it gives.
std::string normalFile() {
    // Two rows filled in, 1 and 48, with CRLF line ends. The reading rules must turn this into
    // normalState().
    return kSerialHeader + kPortKey + "=5\r\n" + kBaudKey + "=9600\r\n" + kLearningHeader +
           kDataKey + "01=FD01\r\n" + kKeyBoxKey + "01=1\r\n" + kActionBoxKey + "01=2\r\n" +
           kDataKey + "48=AB\r\n" + kKeyBoxKey + "48=4\r\n" + kActionBoxKey + "48=4\r\n";
}

// Rows are indexed from 0, so row 48 is rows[47]. Each row is {key index, action index, data
// text}.
WindowState normalState() {
    WindowState s = resetState();
    s.port = QStringLiteral("5");
    s.baud = QStringLiteral("9600");
    s.rows[0] = {1, 2, QStringLiteral("FD01")};
    s.rows[47] = {4, 4, QStringLiteral("AB")};
    return s;
}

// Only row 1's key and action boxes, with the given texts.
std::string rowOneIndexes(const std::string& key, const std::string& action) {
    // Leaves out the serial section and the data key, so everything except row 1's two boxes
    // should read as reset.
    return kLearningHeader + kKeyBoxKey + "01=" + key + "\r\n" + kActionBoxKey + "01=" + action +
           "\r\n";
}

WindowState rowOneState(int key, int action) {
    WindowState s = resetState();
    s.rows[0] = {key, action, QString()};
    return s;
}

// Each of these helpers takes the state by value and returns the changed copy, so they nest, as in
// withPort(withoutSerialSection(...)).
WindowState withPort(WindowState s, const QString& port) {
    s.port = port;
    return s;
}

WindowState withoutSerialSection(WindowState s) {
    s.port.clear();
    s.baud.clear();
    return s;
}

WindowState withRowOneData(WindowState s, const QString& data) {
    s.rows[0].data = data;
    return s;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // Searching resumes after the inserted text, at + to.size(), so a replacement that contains
    // the searched text is not replaced again. For example, "=5\r\n" becomes "=1\r\n" + kPortKey +
    // "=2\r\n" once, not endlessly.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

using Maker = std::function<bool(const QString&)>;

// Each Maker creates the hostile thing at the given path and reports whether that worked. Both
// tests QVERIFY the result before measuring anything.
Maker bytes(std::string content) {
    return [content](const QString& path) { return writeBytes(path, content); };
}

Maker bytesWithMode(std::string content, QFileDevice::Permissions mode) {
    return [content, mode](const QString& path) {
        // The permissions are set after the write, so even the row with no permission bits at all
        // ({}) can first put its content down.
        return writeBytes(path, content) && QFile::setPermissions(path, mode);
    };
}

Maker linkTo(QString target) {
    // Makes a symbolic link at path that points to target. The dangling-link row relies on this
    // succeeding for a target that is not there.
    return [target](const QString& path) { return QFile::link(target, path); };
}

std::string garbage(std::size_t size) {
    // A fixed seed gives the same 4096 bytes on every run, and the mask keeps one byte of each
    // draw.
    std::mt19937 random(20);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(random() & 0xFF);
    return out;
}

std::string utf16(const std::string& gbk) {
    const QString text = Gbk::toQString(gbk);
    // Puts the FF FE mark in front of the text's UTF-16 code units, two bytes each, copied as
    // QString holds them. Read by the GBK rules, this gives no usable keys, hence resetState() in
    // its row.
    return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()) * 2);
}

// What the window does with the file at exit, as the autosave file.
enum class AtExit {
    Saved,     // written with the window's values
    KeptAsIs,  // one box offers another file; answered "cancel", nothing is written
};
// What "打开文件" does with it.
enum class Open {
    // Start-up and 打开文件 both show the expected state, and the window's title names the file.
    Loads,
    Refused,       // the window's box: it cannot be opened
    NotFound,      // Qt's dialog says the file is not there and stays open
    DialogStays,   // the dialog goes into the folder and stays open
};

// One row of both tests. The constructor's defaults describe a file that loads without a word and
// is saved at exit, so ordinary rows give only the maker and the expected state.
struct Hostile {
    Hostile() = default;
    Hostile(Maker m, WindowState e, QString f = {}, AtExit a = AtExit::Saved, Open o = Open::Loads)
        : make(std::move(m)), expected(std::move(e)), fault(std::move(f)), atExit(a), open(o) {}

    Maker make;
    // The window's state after loading the file. throughOpenFile checks it only when open is
    // Open::Loads.
    WindowState expected;
    QString fault;  // the reason the status line gives at start; empty for none
    AtExit atExit = AtExit::Saved;
    Open open = Open::Loads;
};

}  // namespace

// Lets QTest::addColumn<Hostile> and QFETCH carry the struct. That needs the default constructor
// declared above.
Q_DECLARE_METATYPE(Hostile)

class HostileFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Both slots run over the same rows, so each hostile file is tried at start-up and again
    // through 打开文件.
    void asAutosaveFile_data() { addRows(); }
    void asAutosaveFile();
    void throughOpenFile_data() { addRows(); }
    void throughOpenFile();

private:
    void addRows();
};

void HostileFilesTest::addRows() {
    QTest::addColumn<Hostile>("hostile");
    // An effective user ID of 0 reads files regardless of their read bits, which changes the
    // expectation of the "no permission bits" row.
    const bool root = ::geteuid() == 0;
    const std::string normal = normalFile();
    // The rows with values of 10239, 10240 and 20000 bytes all expect exactly this text, so a
    // value is cut to 10239 characters and no longer.
    const QString longData = QString(10239, QChar('A'));
    const auto row = [](const char* name, Hostile h) { QTest::newRow(name) << h; };
    // Each fault text must match the start-up status line exactly and must also appear in the box
    // shown at exit (see asAutosaveFile).
    const QString readOnly = QStringLiteral("文件是只读的");
    const QString notAFile = QStringLiteral("它不是普通文件");
    const QString noTarget = QStringLiteral("链接指向的文件不存在");

    row("empty file", {bytes(""), resetState()});
    row("binary garbage", {bytes(garbage(4096)), resetState()});
    row("only NUL bytes", {bytes(std::string(4096, '\0')), resetState()});
    // The explicit length of 8 keeps the NUL inside the std::string. The expected port "CO" means
    // the value ends at the NUL.
    row("NUL inside a value",
        {bytes(replaceAll(normal, "=5\r\n", std::string("=CO\0M3\r\n", 8))),
         withPort(normalState(), QStringLiteral("CO"))});
    // The expected port is whatever Gbk::toQString makes of the same bytes. The test only requires
    // that loading and that conversion agree.
    row("invalid GBK",
        {bytes(replaceAll(normal, "=5\r\n", "=\x80\xFF\x81\r\n")),
         withPort(normalState(), Gbk::toQString("\x80\xFF\x81"))});
    // The mark hides the first header; the sections after it still count.
    row("UTF-8 with byte-order mark",
        {bytes("\xEF\xBB\xBF" + normal), withoutSerialSection(normalState())});
    row("UTF-16", {bytes(utf16(normal)), resetState()});
    row("LF-only lines", {bytes(replaceAll(normal, "\r\n", "\n")), normalState()});
    // With no LF in the file, all of it is one line, so no header or key is seen and the window
    // resets.
    row("CR-only lines: one line", {bytes(replaceAll(normal, "\r\n", "\r")), resetState()});
    row("value of 10239 bytes",
        {bytes(kLearningHeader + kDataKey + "01=" + std::string(10239, 'A') + "\r\n"),
         withRowOneData(resetState(), longData)});
    row("value of 10240 bytes",
        {bytes(kLearningHeader + kDataKey + "01=" + std::string(10240, 'A') + "\r\n"),
         withRowOneData(resetState(), longData)});
    row("value of 20000 bytes",
        {bytes(kLearningHeader + kDataKey + "01=" + std::string(20000, 'A') + "\r\n"),
         withRowOneData(resetState(), longData)});
    std::string sections;
    // Five thousand unknown sections ahead of the real ones must neither hide them nor push
    // start-up past the deadline.
    for (int i = 0; i < 5000; ++i) sections += "[s" + std::to_string(i) + "]\r\nk=v\r\n";
    row("5000 sections first", {bytes(sections + normal), normalState()});
    // The replacement yields a port line with 1 and then one with 2 in the same section. Only the
    // 1 is taken.
    row("duplicate keys: the first counts",
        {bytes(replaceAll(normal, "=5\r\n", "=1\r\n" + kPortKey + "=2\r\n")),
         withPort(normalState(), QStringLiteral("1"))});
    // A first serial section with port 7 and no baud wins entirely. The later section's baud 9600
    // is not merged in, so baud stays as in withoutSerialSection.
    row("duplicate sections: the first counts",
        {bytes(kSerialHeader + kPortKey + "=7\r\n" + normal),
         withPort(withoutSerialSection(normalState()), QStringLiteral("7"))});
    // A port line turned into "port 5" has no '=', so the port comes out empty while the baud line
    // still counts.
    row("lines without '='",
        {bytes(replaceAll(normal, kPortKey + "=5", kPortKey + " 5")),
         withPort(normalState(), QString())});
    // Each index is clamped into the lists: beyond int and 7 or 9 give the last item, 4, and any
    // negative value gives -1, no selection.
    row("index beyond int", {bytes(rowOneIndexes("99999999999", "99999999999")), rowOneState(4, 4)});
    row("negative indexes", {bytes(rowOneIndexes("-5", "-5")), rowOneState(-1, -1)});
    row("full-width digits",
        {bytes(rowOneIndexes("\xA3\xB3", "\xA3\xAB\xA3\xB2")), rowOneState(3, 2)});  // ３, ＋２
    row("selection beyond the lists", {bytes(rowOneIndexes("7", "9")), rowOneState(4, 4)});
    // 10 << 20 is 10 MiB of line ends before the real content, which must still load within the
    // deadline.
    row("10 MB of blank lines first", {bytes(std::string(10 << 20, '\n') + normal), normalState()});
    row("one line of 10 MB first",
        {bytes(std::string(10 << 20, 'x') + "\r\n" + normal), normalState()});
    row("100 MB file",
        {[normal](const QString& path) {
             QFile file(path);
             // The resize pads the file to 100 << 20 = 104857600 bytes, above the window's 64 MB
             // limit. The window refuses it, so the state stays reset and 打开文件 shows its refusal
             // box.
             return writeBytes(path, normal) && file.resize(qint64{100} << 20);
         },
         resetState(), QStringLiteral("文件超过 64 MB"), AtExit::KeptAsIs, Open::Refused});
    // Loads normally, but the window reports it cannot save there. The exit box offers another
    // file instead, and cancelling leaves the file exactly as it was.
    row("read-only file", {bytesWithMode(normal, QFile::ReadOwner | QFile::ReadGroup),
                           normalState(), readOnly, AtExit::KeptAsIs});
    // Root reads a file without permission bits; anyone else cannot. Neither
    // replaces it: it has no write bit for anyone.
    row("no permission bits",
        {bytesWithMode(normal, {}), root ? normalState() : resetState(), readOnly,
         AtExit::KeptAsIs, root ? Open::Loads : Open::Refused});
    // Typing a folder's name into the file dialog enters the folder rather than accepting it, so
    // the dialog stays and is rejected afterwards.
    row("a folder", {[](const QString& path) { return QDir().mkdir(path); }, resetState(),
                     QStringLiteral("同名的是一个文件夹"), AtExit::KeptAsIs, Open::DialogStays});
    row("symlink loop",
        {[](const QString& path) {
             // The first link points at a name that does not exist yet. The second link closes the
             // loop.
             return QFile::link(path + ".other", path) && QFile::link(path, path + ".other");
         },
         resetState(), noTarget, AtExit::KeptAsIs, Open::NotFound});
    row("dangling link", {linkTo(QStringLiteral("/nonexistent/config.vek")), resetState(),
                          noTarget, AtExit::KeptAsIs, Open::NotFound});
    row("FIFO",
        {[](const QString& path) {
             return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
         },
         resetState(), notAFile, AtExit::KeptAsIs, Open::Refused});
    row("link to /dev/zero", {linkTo(QStringLiteral("/dev/zero")), resetState(), notAFile,
                              AtExit::KeptAsIs, Open::Refused});
    row("link to /dev/null", {linkTo(QStringLiteral("/dev/null")), resetState(), notAFile,
                              AtExit::KeptAsIs, Open::Refused});
    // Like the FIFO row: a socket is not a regular file, so it is refused and never written.
    row("socket", {makeSocketFile, resetState(), notAFile, AtExit::KeptAsIs, Open::Refused});
    row("link to a good file",
        {[normal](const QString& path) {
             // A link to a regular file behaves like the file itself: it loads and is saved at
             // exit.
             return writeBytes(path + ".target", normal) && QFile::link(path + ".target", path);
         },
         normalState()});
}

void HostileFilesTest::asAutosaveFile() {
    QFETCH(Hostile, hostile);
    // Start::Skip keeps the window from starting, so the hostile file is in place before
    // startUpSequence() runs and is timed.
    WindowUnderTest ut(WindowUnderTest::Start::Skip);
    const QString path = ut.autosavePath();
    QVERIFY(hostile.make(path));
    const QString before = snapshot(path);

    QElapsedTimer clock;
    clock.start();
    ut.window().startUpSequence();
    // On failure the message is the elapsed time in milliseconds.
    QVERIFY2(clock.elapsed() < kStartDeadlineMs, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(sameState(stateOf(ut.window()), hostile.expected));
    if (hostile.fault.isEmpty()) {
        QVERIFY2(!ut.window().statusText().startsWith(kWarningStart),
                 qPrintable(ut.window().statusText()));
    } else {
        // The exact form of the warning: prefix, path, then the fault inside full-width
        // parentheses.
        QCOMPARE(ut.window().statusText(),
                 kWarningStart + path + QStringLiteral("（") + hostile.fault + QStringLiteral("）"));
    }

    ut.show();
    // Port 9 is a change that a save at exit would carry, so Saved rows read it back from the
    // file.
    portBox(ut.window())->setText(QStringLiteral("9"));
    if (hostile.atExit == AtExit::Saved) {
        QVERIFY(ut.window().close());
        QVERIFY(canHoldConfig(path));
        QCOMPARE(readConfig(path).port.portNumber, std::string("9"));
        return;
    }
    // The one box at exit is answered Cancel. The close still succeeds, the box names the fault,
    // and the snapshot proves nothing was written, chmod-ed or replaced.
    BoxAnswers answers({Answer::Cancel});
    bool closed = false;
    QVERIFY(answers.run([&] { closed = ut.window().close(); }));
    QVERIFY(closed);
    QVERIFY2(answers.seen().at(0).text.contains(hostile.fault),
             qPrintable(answers.seen().at(0).text));
    QCOMPARE(snapshot(path), before);
}

void HostileFilesTest::throughOpenFile() {
    QFETCH(Hostile, hostile);
    WindowUnderTest ut;
    ut.show();
    // The opened file sits in the test folder, apart from the autosave file.
    const QString path = QDir::toNativeSeparators(ut.folder() + QStringLiteral("/hostile.mbvek"));
    QVERIFY(hostile.make(path));
    const QString before = snapshot(path);
    WindowState shown = normalState();
    // No row expects port "kept", so an open that does not load is seen by the window still
    // showing this state.
    shown.port = QStringLiteral("kept");
    setState(ut.window(), shown);

    ModalSteps steps;
    // The edits are not saved into the file in use: 打开文件 asks first.
    answerSaveQuestion(steps, QStringLiteral("不保存"));
    steps.then<QFileDialog>([path](QFileDialog* d) { typeNameAndConfirm(d, path); });
    QString said;
    // Refusals and missing files both end in a box with an OK button. For NotFound the file dialog
    // stays open behind it.
    if (hostile.open == Open::Refused || hostile.open == Open::NotFound) {
        steps.then<QMessageBox>([&said](QMessageBox* box) {
            said = box->text();
            box->button(QMessageBox::Ok)->click();
        });
    }
    // Both of these rows leave the file dialog open, and rejecting it ends the open with nothing
    // loaded.
    if (hostile.open == Open::NotFound || hostile.open == Open::DialogStays)
        steps.then<QFileDialog>([](QFileDialog* d) { d->reject(); });
    QElapsedTimer clock;
    clock.start();
    // 按钮003 is the button that runs 打开文件. The whole exchange, including the reading, must fit into
    // the same deadline as start-up.
    QVERIFY(steps.run([&ut] {
        QTest::mouseClick(ut.window().control<QPushButton>(QStringLiteral("按钮003")),
                          Qt::LeftButton);
    }));
    QVERIFY2(clock.elapsed() < kStartDeadlineMs, qPrintable(QString::number(clock.elapsed())));

    if (hostile.open == Open::Loads) {
        QVERIFY(sameState(stateOf(ut.window()), hostile.expected));
        QCOMPARE(ut.window().windowTitle(), kBase + path);
    } else {
        QVERIFY(sameState(stateOf(ut.window()), shown));
        if (hostile.open == Open::Refused)
            QCOMPARE(said, QStringLiteral("无法打开配置文件：") + path);
    }
    // Exit writes the autosave file, never the file that was opened.
    QVERIFY(ut.window().close());
    QCOMPARE(snapshot(path), before);
    // The autosave file receives the port as the window shows it, converted to GBK, whatever was
    // or was not loaded.
    QCOMPARE(readConfig(ut.autosavePath()).port.portNumber,
             Gbk::fromQString(portBox(ut.window())->text()));
}

WIDGET_TEST_MAIN(HostileFilesTest)
#include "tst_hostile_files.moc"
