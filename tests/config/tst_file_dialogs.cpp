// "打开文件" and "另存文件" driven through the real file dialog of the real
// window: the file chosen, the caption and the file in use after each step,
// cancel, the default extension, the replace question, what the dialog
// refuses, and what a save or an open that fails tells the user.

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>

#include "ConfigFileDialog.h"
#include "ConfigSteps.h"
#include "ConfigWindowSupport.h"
#include "ModalSteps.h"
#include "TestMain.h"
#include "TestWindow.h"
#include "WindowConfigUi.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace cfgtest;

namespace {

// A window with something in every kind of control.
WindowState filledState() {
    // Row r gets the two indexes (r+1)%6-1 and r%6-1, so both cycle through -1 to 4 out of step,
    // and data FD followed by r without padding: row 1 gets 1, 0 and FD1, and row 20 gets FD20.
    // Row 11 is then given lower-case data, which the tests look for after a save and after a
    // cancel.
    WindowState s;
    s.port = QStringLiteral("3");
    s.baud = QStringLiteral("19200");
    for (int r = 1; r <= 48; ++r) {
        s.rows[r - 1] = {(r + 1) % 6 - 1, r % 6 - 1, QStringLiteral("FD%1").arg(r)};
    }
    s.rows[10].data = QStringLiteral("lower case kept");
    return s;
}

// The file's bytes with row 1 as given: data FD01, key 1, action 2.
std::string fileWithPort(const std::string& port) {
    // Row numbers in the key names are two digits, 01 for row 1. Tests write this as a fixture and
    // later compare the file with it again to show it was left untouched.
    return kSerialHeader + kPortKey + "=" + port + "\r\n" + kLearningHeader + kDataKey +
           "01=FD01\r\n" + kKeyBoxKey + "01=1\r\n" + kActionBoxKey + "01=2\r\n";
}

QStringList filesIn(const QString& folder) {
    // Hidden and system entries are listed too, so any extra file a save leaves behind shows up;
    // sorting by name makes two listings comparable.
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

// What a message box said.
struct Said {
    QString title;
    QString text;
};

// Wraps one WindowUnderTest, shown on construction, with helpers that queue the answers for the
// file dialog and for the boxes it brings, then click 按钮003 or 按钮004.
class DialogWindow {
public:
    // After the message box that a typed name brings: the dialog has closed,
    // or it refused the name and is still open.
    enum class Dialog { Closes, StaysOpen };

    DialogWindow() { ut_.show(); }
    MainWindow& window() { return ut_.window(); }
    ProgramValues& values() { return ut_.values(); }
    QString folder() const { return ut_.folder(); }
    QString autosavePath() const { return ut_.autosavePath(); }
    // Native separators are used because the path that the window stores and puts in its caption
    // is compared with this form.
    QString path(const QString& name) const {
        return QDir::toNativeSeparators(ut_.folder() + '/' + name);
    }
    ConfigFileDialog& dialog() { return window().configUi().fileDialog(); }

    // 打开文件 asks first when the window holds edits not saved into the file
    // in use; these tests let them go. Call before adding the dialog's steps.
    ModalSteps& letEditsGo(const char* button, ModalSteps& steps) {
        // The question comes only before 按钮003 and only while edits are unsaved. Queued in any
        // other case, its step would never find a window and the steps would report a failure. It
        // must be queued first, since steps are answered in queue order.
        if (QByteArray(button) == "按钮003" && window().configSteps().hasUnsavedEdits()) {
            answerSaveQuestion(steps, QStringLiteral("不保存"));
        }
        return steps;
    }

    // Clicks 按钮003 or 按钮004 with the dialog answered by steps.
    bool click(const char* button, ModalSteps& steps) {
        // The click is passed as a callable because it does not return until every modal window it
        // opened has closed, so the answers must be set up around it.
        return steps.run([this, button] {
            QTest::mouseClick(window().control<QPushButton>(QString::fromUtf8(button)),
                              Qt::LeftButton);
        });
    }
    bool saveAs(const QString& typed) { return typeName("按钮004", typed); }
    bool open(const QString& typed) { return typeName("按钮003", typed); }

    // Types a name into the dialog and confirms it; the message box that
    // follows is answered with OK and what it said kept. A dialog that is
    // still open then is cancelled.
    bool typeNameThenOk(const char* button, const QString& typed, Dialog after, Said& said) {
        ModalSteps steps;
        // Queued in order: the save question if any, the typed name, then the box. With StaysOpen
        // the dialog refused the name and is modal again after the box, so a last step rejects it.
        // With Closes no window follows, and that step would be left waiting.
        letEditsGo(button, steps).then<QFileDialog>([typed](QFileDialog* d) {
            typeNameAndConfirm(d, typed);
        });
        // said is captured by reference; the step runs during click, before this function returns.
        steps.then<QMessageBox>([&said](QMessageBox* box) {
            said = {box->windowTitle(), box->text()};
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            QVERIFY(ok);
            ok->click();
        });
        if (after == Dialog::StaysOpen)
            steps.then<QFileDialog>([](QFileDialog* d) { d->reject(); });
        return click(button, steps);
    }

private:
    bool typeName(const char* button, const QString& typed) {
        ModalSteps steps;
        letEditsGo(button, steps).then<QFileDialog>([typed](QFileDialog* d) {
            typeNameAndConfirm(d, typed);
        });
        return click(button, steps);
    }

    WindowUnderTest ut_;
};

}  // namespace

// QtTest runs the private slots in order as test functions and feeds each one the rows of the
// _data slot that carries its name.
class FileDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void dialogAsDefined();
    void saveAsThenOpenGivesTheWindowBack();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void defaultExtensionOnSave_data();
    void defaultExtensionOnSave();
    void openCompletesBareNamesOnlyAfterTheFirstSaveAs();
    void replacingAFileIsConfirmed_data();
    void replacingAFileIsConfirmed();
    void openTakesOnlyExistingFiles();
    void saveNeedsAnExistingFolder();
    void failedSaveAsIsReported_data();
    void failedSaveAsIsReported();
    void unreadableFileIsNotOpened_data();
    void unreadableFileIsNotOpened();
    void openingAFileOfAnotherKindResets();
    void exitWritesTheAutosaveNotTheOpenedFile();
    void exitAfterSaveAsLeavesTheSavedFileAsItWas();
};

// The dialog is one object kept by the window and found by its object name. It is non-native, so
// its child widgets can be reached. Its default suffix is empty until the save dialog has been
// shown, and stays mbvek after that dialog is cancelled. The open dialog inherits it, which the
// test for bare names relies on.
void FileDialogsTest::dialogAsDefined() {
    DialogWindow w;
    auto* dialog = w.window().findChild<QFileDialog*>(QStringLiteral("通用对话框1"));
    QVERIFY(dialog);
    QCOMPARE(dialog, &w.dialog());
    QCOMPARE(dialog->parentWidget(), &w.window());
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("配置文件(*.mbvek)")});
    QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("配置文件(*.mbvek)"));
    QCOMPARE(dialog->defaultSuffix(), QString());
    QVERIFY(!dialog->isVisible());

    ModalSteps steps;
    steps.then<QFileDialog>([](QFileDialog* d) {
        QVERIFY(d->isModal());
        QCOMPARE(d->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(d->fileMode(), QFileDialog::ExistingFile);
        // The filter list shows the entry's label with its pattern.
        auto* filters = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(filters);
        QCOMPARE(filters->currentText(), QStringLiteral("配置文件(*.mbvek)"));
        d->reject();
    });
    QVERIFY(w.click("按钮003", steps));
    ModalSteps saveSteps;
    saveSteps.then<QFileDialog>([](QFileDialog* d) {
        QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(d->fileMode(), QFileDialog::AnyFile);
        QCOMPARE(d->defaultSuffix(), QStringLiteral("mbvek"));
        QVERIFY(!d->testOption(QFileDialog::DontConfirmOverwrite));
        d->reject();
    });
    QVERIFY(w.click("按钮004", saveSteps));
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("mbvek"));
}

// A save-as of b adds the extension and makes b.mbvek the file in use and the caption. A reset and
// an autosave then move the file in use to the autosave path. Opening the proposed name must then
// give back every control as it was.
void FileDialogsTest::saveAsThenOpenGivesTheWindowBack() {
    DialogWindow w;
    const WindowState sample = filledState();
    setState(w.window(), sample);
    const QString saved = w.path(QStringLiteral("b.mbvek"));

    QVERIFY(w.saveAs(w.folder() + QStringLiteral("/b")));
    QCOMPARE(w.values().currentConfigPath, saved);
    QCOMPARE(w.window().windowTitle(), kBase + saved);
    const std::string bytes = readBytes(saved);
    // The port and baud entries must stand on adjacent CRLF lines, in that order.
    QVERIFY(bytes.find(kPortKey + "=3\r\n" + kBaudKey + "=19200\r\n") != std::string::npos);
    QVERIFY(bytes.find(kDataKey + "11=lower case kept\r\n") != std::string::npos);

    setState(w.window(), resetState());
    w.window().configSteps().autosaveConfig();
    QCOMPARE(w.values().currentConfigPath, w.autosavePath());

    // The open dialog proposes the file saved last; Return takes it.
    ModalSteps steps;
    steps.then<QFileDialog>([saved](QFileDialog* d) {
        QCOMPARE(QDir::toNativeSeparators(d->selectedFiles().value(0)), saved);
        QCOMPARE(nameEdit(d)->text(), QStringLiteral("b.mbvek"));
        QTest::keyClick(nameEdit(d), Qt::Key_Return);
    });
    QVERIFY(w.click("按钮003", steps));
    QVERIFY(sameState(stateOf(w.window()), sample));
    QCOMPARE(w.values().currentConfigPath, saved);
    QCOMPARE(w.window().windowTitle(), kBase + saved);
}

// Two buttons, three ways out and two starting points make twelve rows.
void FileDialogsTest::cancelChangesNothing_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("chosenBefore");
    for (const char* button : {"按钮003", "按钮004"}) {
        for (const char* how : {"Cancel button", "Escape", "close"}) {
            for (bool before : {false, true}) {
                QTest::addRow("%s, %s, %s", button, how, before ? "after a save-as" : "first use")
                    << QByteArray(button) << QString(how) << before;
            }
        }
    }
}

void FileDialogsTest::cancelChangesNothing() {
    QFETCH(QByteArray, button);
    QFETCH(QString, how);
    QFETCH(bool, chosenBefore);
    DialogWindow w;
    setState(w.window(), filledState());
    QCOMPARE(w.window().learningTable().dataTextShown(11), QStringLiteral("lower case kept"));
    // typed.mbvek exists, so a cancelled dialog that still acted on the typed name would open or
    // overwrite a real file, which the listing and byte checks below would catch.
    QVERIFY(writeBytes(w.path(QStringLiteral("typed.mbvek")), fileWithPort("9")));
    if (chosenBefore) QVERIFY(w.saveAs(w.folder() + QStringLiteral("/kept")));
    const QString caption = w.window().windowTitle();
    const QString inUse = w.values().currentConfigPath;
    const QStringList files = filesIn(w.folder());
    const std::string typedBytes = readBytes(w.path(QStringLiteral("typed.mbvek")));

    ModalSteps steps;
    // The step captures w and how by reference; it runs inside click, while both are alive.
    w.letEditsGo(button.constData(), steps).then<QFileDialog>([&](QFileDialog* d) {
        // A name typed but not confirmed, in a folder of its own.
        nameEdit(d)->setText(w.path(QStringLiteral("typed.mbvek")));
        if (how == QLatin1String("Escape")) {
            QTest::keyClick(nameEdit(d), Qt::Key_Escape);
        } else if (how == QLatin1String("close")) {
            d->close();
        } else {
            auto* buttons = d->findChild<QDialogButtonBox*>();
            QVERIFY(buttons);
            buttons->button(QDialogButtonBox::Cancel)->click();
        }
    });
    QVERIFY(w.click(button.constData(), steps));
    // Every visible trace is compared with what it was before the click: caption, file in use,
    // controls, the folder listing and the typed file's bytes.
    QVERIFY(!w.dialog().isVisible());
    QCOMPARE(w.window().windowTitle(), caption);
    QCOMPARE(w.values().currentConfigPath, inUse);
    QVERIFY(sameState(stateOf(w.window()), filledState()));
    QCOMPARE(filesIn(w.folder()), files);
    QCOMPARE(readBytes(w.path(QStringLiteral("typed.mbvek"))), typedBytes);

    // The next dialog proposes what was chosen last, not what was typed.
    ModalSteps next;
    w.letEditsGo("按钮003", next).then<QFileDialog>([&](QFileDialog* d) {
        // Nor is its file still picked out in the list: the dialog copies the
        // list's selection into the name box whenever the list changes while
        // the box lacks the focus.
        const auto* list = d->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        QVERIFY(list);
        QStringList picked;
        for (const QModelIndex& row : list->selectionModel()->selectedRows()) {
            picked << row.data().toString();
        }
        QVERIFY2(!picked.contains(QStringLiteral("typed.mbvek")), qPrintable(picked.join(u',')));
        // The name box holds the name saved last, kept.mbvek, after a save-as, and is empty on
        // first use.
        QCOMPARE(nameEdit(d)->text(), chosenBefore ? QStringLiteral("kept.mbvek") : QString());
        d->reject();
    });
    QVERIFY(w.click("按钮003", next));
}

void FileDialogsTest::defaultExtensionOnSave_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("bare name") << "b"
                               << "b.mbvek";
    QTest::newRow("with the extension") << "b.mbvek"
                                        << "b.mbvek";
    QTest::newRow("another extension") << "b.txt"
                                       << "b.txt";
    QTest::newRow("Chinese name") << "配置二"
                                  << "配置二.mbvek";
}

// The default suffix applies only to a name without one: b and the name with no dot get .mbvek,
// while b.txt stays as typed. The folder must then hold that one file and nothing else.
void FileDialogsTest::defaultExtensionOnSave() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    DialogWindow w;
    QVERIFY(w.saveAs(w.folder() + '/' + typed));
    QVERIFY(QFile::exists(w.path(saved)));
    QCOMPARE(w.values().currentConfigPath, w.path(saved));
    QCOMPARE(w.window().windowTitle(), kBase + w.path(saved));
    QCOMPARE(filesIn(w.folder()), QStringList{saved});
}

// Before any save-as the dialog's default suffix is empty, so a typed a is taken literally and
// refused as missing, with the warning naming it first. Once a save-as has set the suffix, the
// same a resolves to a.mbvek and loads its port 5.
void FileDialogsTest::openCompletesBareNamesOnlyAfterTheFirstSaveAs() {
    DialogWindow w;
    QVERIFY(writeBytes(w.path(QStringLiteral("a.mbvek")), fileWithPort("5")));
    const QString caption = w.window().windowTitle();

    // Before any save-as, "a" names a file that does not exist.
    Said warning;
    QVERIFY(w.typeNameThenOk("按钮003", w.folder() + QStringLiteral("/a"),
                             DialogWindow::Dialog::StaysOpen, warning));
    QVERIFY2(warning.text.startsWith(QStringLiteral("a\n")), qPrintable(warning.text));
    QCOMPARE(portBox(w.window())->text(), QString());
    QCOMPARE(w.window().windowTitle(), caption);

    QVERIFY(w.saveAs(w.folder() + QStringLiteral("/c")));
    QVERIFY(w.open(w.folder() + QStringLiteral("/a")));
    QCOMPARE(portBox(w.window())->text(), QStringLiteral("5"));
    QCOMPARE(w.window().windowTitle(), kBase + w.path(QStringLiteral("a.mbvek")));
}

void FileDialogsTest::replacingAFileIsConfirmed_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("yes") << true;
    QTest::newRow("no, then cancel") << false;
}

// The overwrite question comes from the dialog itself, which keeps confirmation on. Yes lets the
// window write filledState's port 3 over the file. No leaves the dialog open, so a third step
// rejects it and the file must keep its old bytes.
void FileDialogsTest::replacingAFileIsConfirmed() {
    QFETCH(bool, replace);
    DialogWindow w;
    const QString existing = w.path(QStringLiteral("old.mbvek"));
    QVERIFY(writeBytes(existing, fileWithPort("8")));
    setState(w.window(), filledState());
    const QString caption = w.window().windowTitle();

    QString question;
    ModalSteps steps;
    steps.then<QFileDialog>([&](QFileDialog* d) { typeNameAndConfirm(d, existing); });
    steps.then<QMessageBox>([&](QMessageBox* box) {
        question = box->text();
        box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    if (!replace) {
        // The dialog is still open after No.
        steps.then<QFileDialog>([](QFileDialog* d) { d->reject(); });
    }
    QVERIFY(w.click("按钮004", steps));
    QVERIFY2(question.contains(QStringLiteral("old.mbvek")), qPrintable(question));

    if (replace) {
        QVERIFY(readBytes(existing).find(kPortKey + "=3\r\n") != std::string::npos);
        QCOMPARE(w.window().windowTitle(), kBase + existing);
    } else {
        QCOMPARE(readBytes(existing), fileWithPort("8"));
        QCOMPARE(w.window().windowTitle(), caption);
    }
}

// The dialog refuses a missing name before the window sees it: the caption and controls stay
// unchanged, and no file is created.
void FileDialogsTest::openTakesOnlyExistingFiles() {
    DialogWindow w;
    setState(w.window(), filledState());
    const QString caption = w.window().windowTitle();
    // Qt's own dialog says so and stays open.
    Said warning;
    QVERIFY(w.typeNameThenOk("按钮003", w.folder() + QStringLiteral("/missing.mbvek"),
                             DialogWindow::Dialog::StaysOpen, warning));
    QVERIFY2(warning.text.startsWith(QStringLiteral("missing.mbvek\n")), qPrintable(warning.text));
    QCOMPARE(w.window().windowTitle(), caption);
    QVERIFY(sameState(stateOf(w.window()), filledState()));
    QVERIFY(!QFile::exists(w.path(QStringLiteral("missing.mbvek"))));
}

// The refusal names the missing folder in native form, and the folder must not be created.
void FileDialogsTest::saveNeedsAnExistingFolder() {
    DialogWindow w;
    const QString caption = w.window().windowTitle();
    Said warning;
    QVERIFY(w.typeNameThenOk("按钮004", w.folder() + QStringLiteral("/gone/x"),
                             DialogWindow::Dialog::StaysOpen, warning));
    QVERIFY2(warning.text.contains(QStringLiteral("路径不存在")), qPrintable(warning.text));
    QVERIFY2(warning.text.contains(w.path(QStringLiteral("gone"))), qPrintable(warning.text));
    QCOMPARE(w.window().windowTitle(), caption);
    QVERIFY(!QDir(w.folder() + QStringLiteral("/gone")).exists());
}

void FileDialogsTest::failedSaveAsIsReported_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("folder that takes no files") << "proc";
    QTest::newRow("link into a folder that is gone") << "link";
}

// Both targets pass the dialog's checks, so it closes and the window's own write fails: /proc
// takes no new files, and the link's target folder is gone. QFileInfo::exists follows links, so
// the last check fails if a file was made at the link's target or in the link's place. The window
// reports the path as typed and keeps its caption and file in use.
void FileDialogsTest::failedSaveAsIsReported() {
    QFETCH(QString, where);
    DialogWindow w;
    QString target = QStringLiteral("/proc/panel-config-test.mbvek");
    if (where == QLatin1String("link")) {
        QVERIFY(QDir(w.folder()).mkdir(QStringLiteral("removed")));
        target = w.path(QStringLiteral("link.mbvek"));
        QVERIFY(QFile::link(w.folder() + QStringLiteral("/removed/target.mbvek"), target));
        QVERIFY(QDir(w.folder() + QStringLiteral("/removed")).removeRecursively());
    }
    const QString caption = w.window().windowTitle();
    const QString inUse = w.values().currentConfigPath;

    Said said;
    QVERIFY(w.typeNameThenOk("按钮004", target, DialogWindow::Dialog::Closes, said));
    QCOMPARE(said.title, QStringLiteral("信息："));
    QCOMPARE(said.text, QStringLiteral("无法保存配置文件：") + target);
    QCOMPARE(w.window().windowTitle(), caption);
    QCOMPARE(w.values().currentConfigPath, inUse);
    QVERIFY(!QFileInfo::exists(target));
}

void FileDialogsTest::unreadableFileIsNotOpened_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("socket: open() fails") << "socket";
    QTest::newRow("FIFO: open() would block") << "fifo";
    QTest::newRow("endless device") << "device";
}

// Each path passes the dialog as an existing file yet cannot be read as one. A socket cannot be
// opened, which the probe proves; a FIFO with no writer would block a reader; and /dev/zero never
// ends. Each must bring the failure box with the path and leave the controls and caption as they
// were.
void FileDialogsTest::unreadableFileIsNotOpened() {
    QFETCH(QString, kind);
    DialogWindow w;
    QString chosen = QStringLiteral("/dev/zero");
    if (kind == QLatin1String("socket")) {
        chosen = w.path(QStringLiteral("socket.mbvek"));
        QVERIFY(makeSocketFile(chosen));
        QFile probe(chosen);
        QVERIFY(!probe.open(QIODevice::ReadOnly));
    } else if (kind == QLatin1String("fifo")) {
        chosen = w.path(QStringLiteral("fifo.mbvek"));
        QCOMPARE(::mkfifo(QFile::encodeName(chosen).constData(), 0644), 0);
    }
    setState(w.window(), filledState());
    const QString caption = w.window().windowTitle();

    Said said;
    QVERIFY(w.typeNameThenOk("按钮003", chosen, DialogWindow::Dialog::Closes, said));
    QCOMPARE(said.title, QStringLiteral("信息："));
    QCOMPARE(said.text, QStringLiteral("无法打开配置文件：") + chosen);
    QCOMPARE(w.window().windowTitle(), caption);
    QVERIFY(sameState(stateOf(w.window()), filledState()));
}

// A file with none of the expected content still becomes the file in use and the caption, the
// controls reset, and opening it writes nothing back to it.
void FileDialogsTest::openingAFileOfAnotherKindResets() {
    DialogWindow w;
    const QString other = w.path(QStringLiteral("notes.mbvek"));
    QVERIFY(writeBytes(other, "just some notes\r\n"));
    setState(w.window(), filledState());

    QVERIFY(w.open(other));
    QVERIFY(sameState(stateOf(w.window()), resetState()));
    QCOMPARE(w.values().currentConfigPath, other);
    QCOMPARE(w.window().windowTitle(), kBase + other);
    QCOMPARE(readBytes(other), std::string("just some notes\r\n"));
}

// An edit after an open, then an exit without saving: the opened file keeps its bytes. Yet a
// second window started with fresh values shows the edit and has the autosave path in its caption,
// so the exit wrote the edit there.
void FileDialogsTest::exitWritesTheAutosaveNotTheOpenedFile() {
    DialogWindow w;
    const QString fileA = w.path(QStringLiteral("a.mbvek"));
    QVERIFY(writeBytes(fileA, fileWithPort("2")));
    QVERIFY(w.open(fileA));
    QCOMPARE(w.window().learningTable().dataTextShown(1), QStringLiteral("FD01"));
    QCOMPARE(w.window().learningTable().triggerKeyIndex(1), 1);
    QCOMPARE(w.window().learningTable().actionIndex(1), 2);

    w.window().learningTable().setDataText(1, "FD0101");
    ModalSteps exit;
    answerSaveQuestion(exit, QStringLiteral("不保存"));
    QVERIFY(exit.run([&] { QVERIFY(w.window().close()); }));
    QCOMPARE(readBytes(fileA), fileWithPort("2"));

    ProgramValues values;
    MainWindow next(values);
    next.startUpSequence();
    QCOMPARE(next.learningTable().dataTextShown(1), QStringLiteral("FD0101"));
    QCOMPARE(portBox(next)->text(), QStringLiteral("2"));
    QCOMPARE(next.windowTitle(), kBase + w.autosavePath());
}

// Same after a save-as: the saved file keeps row 20 as FD20, while the autosave holds CHANGED and
// the index -1.
void FileDialogsTest::exitAfterSaveAsLeavesTheSavedFileAsItWas() {
    DialogWindow w;
    setState(w.window(), filledState());
    QVERIFY(w.saveAs(w.folder() + QStringLiteral("/b")));
    const std::string atSaveAs = readBytes(w.path(QStringLiteral("b.mbvek")));
    w.window().learningTable().setTriggerKeyIndex(20, -1);
    w.window().learningTable().setDataText(20, "CHANGED");
    ModalSteps exit;
    answerSaveQuestion(exit, QStringLiteral("不保存"));
    QVERIFY(exit.run([&] { QVERIFY(w.window().close()); }));

    QCOMPARE(readBytes(w.path(QStringLiteral("b.mbvek"))), atSaveAs);
    QVERIFY(atSaveAs.find(kDataKey + "20=FD20\r\n") != std::string::npos);
    const std::string autosave = readBytes(w.autosavePath());
    QVERIFY(autosave.find(kDataKey + "20=CHANGED\r\n") != std::string::npos);
    QVERIFY(autosave.find(kKeyBoxKey + "20=-1\r\n") != std::string::npos);
}

// FileDialogsTest declares Q_OBJECT in this .cpp, so moc's output for this file has to be included
// at its end.
WIDGET_TEST_MAIN(FileDialogsTest)
#include "tst_file_dialogs.moc"
