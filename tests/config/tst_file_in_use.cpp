// The file in use kept honest, in the real window with its real dialog and
// boxes: 打开文件 with edits not saved asks first, the exit offers to save
// into an opened file that the window no longer matches (the autosave runs
// as always), and a save says on the status line where it went.

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

#include "ConfigSteps.h"
#include "ConfigWindowSupport.h"
#include "ModalSteps.h"
#include "TestMain.h"
#include "TestWindow.h"

using namespace cfgtest;

namespace {

const std::string kFileA = kSerialHeader + kPortKey + "=2\r\n" + kLearningHeader + kDataKey +
                           "01=FD01\r\n" + kKeyBoxKey + "01=1\r\n" + kActionBoxKey + "01=2\r\n";
const std::string kFileB =
    kSerialHeader + kPortKey + "=5\r\n" + kLearningHeader + kDataKey + "01=BB\r\n";
// Row 1's data as the edit leaves it, as a file line.
const std::string kEditedLine = kDataKey + "01=EE\r\n";

const QString kOpenQuestion =
    QStringLiteral("配置已修改，尚未保存到 %1。\n打开其他文件前是否保存？");
const QString kExitQuestion =
    QStringLiteral("配置已修改，尚未保存到 %1。\n退出前是否保存到该文件？");

}  // namespace

class FileInUseTest : public QObject {
    Q_OBJECT

private slots:
    void fileInUse_data();
    void fileInUse();
};

void FileInUseTest::fileInUse_data() {
    QTest::addColumn<QString>("action");    // open B, exit, save as C
    QTest::addColumn<bool>("openAFirst");   // otherwise the autosave file is in use
    QTest::addColumn<bool>("edited");       // row 1's data changed afterwards
    QTest::addColumn<QString>("question");  // %1 is A; empty: no question
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("aEdited");     // A holds the edit afterwards
    QTest::addColumn<QString>("inUse");    // the file in use afterwards: A, B, C, autosave
    QTest::addColumn<QString>("savedTo");  // the file the status line names; empty: none

    const QString none;
    QTest::newRow("open with edits, 保存")
        << "open B" << true << true << kOpenQuestion << "保存" << true << "B"
        << "A";
    QTest::newRow("open with edits, 不保存")
        << "open B" << true << true << kOpenQuestion << "不保存" << false << "B" << none;
    QTest::newRow("open with edits, 取消")
        << "open B" << true << true << kOpenQuestion << "取消" << false << "A" << none;
    QTest::newRow("open without edits")
        << "open B" << true << false << none << none << false << "B" << none;
    QTest::newRow("exit with edits, 保存")
        << "exit" << true << true << kExitQuestion << "保存" << true << "autosave"
        << "A";
    QTest::newRow("exit with edits, 不保存")
        << "exit" << true << true << kExitQuestion << "不保存" << false << "autosave" << none;
    QTest::newRow("exit without edits")
        << "exit" << true << false << none << none << false << "autosave" << none;
    QTest::newRow("exit with edits to the autosave file")
        << "exit" << false << true << none << none << false << "autosave" << none;
    QTest::newRow("save as") << "save as C" << true << true << none << none << false << "C"
                             << "C";
}

void FileInUseTest::fileInUse() {
    QFETCH(QString, action);
    QFETCH(bool, openAFirst);
    QFETCH(bool, edited);
    QFETCH(QString, question);
    QFETCH(QString, answer);
    QFETCH(bool, aEdited);
    QFETCH(QString, inUse);
    QFETCH(QString, savedTo);

    WindowUnderTest ut;
    ut.show();
    MainWindow& window = ut.window();
    const auto path = [&ut](const QString& file) {
        return file == QLatin1String("autosave")
                   ? ut.autosavePath()
                   : QDir::toNativeSeparators(ut.folder() + '/' + file.toLower() + ".mbvek");
    };
    const QString fileA = path(QStringLiteral("A"));
    QVERIFY(writeBytes(fileA, kFileA));
    QVERIFY(writeBytes(path(QStringLiteral("B")), kFileB));
    if (openAFirst) {
        ModalSteps open;
        open.then<QFileDialog>([&](QFileDialog* d) { typeNameAndConfirm(d, fileA); });
        QVERIFY(open.run([&] { window.configSteps().openConfig(); }));
    }
    const QString statusBefore = window.statusText();
    if (edited) window.learningTable().setDataText(1, "EE");
    QCOMPARE(window.configSteps().hasUnsavedEdits(), edited);

    QString asked;
    ModalSteps steps;
    if (!question.isEmpty()) {
        steps.then<QMessageBox>([&](QMessageBox* box) {
            asked = box->text();
            QStringList offered;
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                offered << b->text();
                if (b->text() == answer) chosen = b;
            }
            QStringList expected{"保存", "不保存"};
            if (action != QLatin1String("exit")) expected << QStringLiteral("取消");
            offered.sort();
            expected.sort();
            if (offered != expected) steps.fail(QStringLiteral("buttons ") + offered.join(','));
            if (chosen) chosen->click();
        });
    }
    const bool dialog = action != QLatin1String("exit") && answer != QStringLiteral("取消");
    if (dialog) {
        const QString typed = path(action.right(1));
        steps.then<QFileDialog>([typed](QFileDialog* d) { typeNameAndConfirm(d, typed); });
    }
    QVERIFY(steps.run([&] {
        if (action == QLatin1String("exit")) {
            QVERIFY(window.close());
            return;
        }
        const QString button = action.startsWith(QLatin1String("open")) ? QStringLiteral("按钮003")
                                                                        : QStringLiteral("按钮004");
        QTest::mouseClick(window.control<QPushButton>(button), Qt::LeftButton);
    }));

    QCOMPARE(asked, question.isEmpty() ? QString() : question.arg(fileA));
    QCOMPARE(readBytes(fileA).find(kEditedLine) != std::string::npos, aEdited);
    if (!aEdited) QCOMPARE(readBytes(fileA), kFileA);
    QCOMPARE(ut.values().currentConfigPath, path(inUse));
    QCOMPARE(window.statusText(),
             savedTo.isEmpty() ? statusBefore : QStringLiteral("状态：已保存到 ") + path(savedTo));
    if (action == QLatin1String("exit")) {
        // The autosave keeps the window as it was, whatever the answer.
        QCOMPARE(readBytes(ut.autosavePath()).find(kEditedLine) != std::string::npos, edited);
    } else if (inUse == QLatin1String("A")) {
        QCOMPARE(window.learningTable().dataTextShown(1), QStringLiteral("EE"));
        QCOMPARE(window.windowTitle(), kBase + fileA);
    } else {
        // What the file in use now holds is what the window shows.
        QVERIFY(!window.configSteps().hasUnsavedEdits());
        QCOMPARE(window.learningTable().dataTextShown(1),
                 inUse == QLatin1String("C") ? QStringLiteral("EE") : QStringLiteral("BB"));
    }
}

WIDGET_TEST_MAIN(FileInUseTest)
#include "tst_file_in_use.moc"
