// The one message box helper of the tool: what it shows and which answers
// let a command go on.

#include "BoxAnswers.h"
#include "ConfirmationBox.h"
#include "TestMain.h"

#include <optional>

// Each test hands BoxAnswers the answers to give, in order. run shows the box through the first
// lambda and answers it. It returns true only once the second lambda reports that the callback
// fired. seen() then holds what each box showed: text, caption, icon, buttons and modality.
class ConfirmationBoxTest : public QObject {
    Q_OBJECT

private slots:
    void onlyOkGoesOn_data();
    void onlyOkGoesOn();
    void completionBoxIsDismissed_data();
    void completionBoxIsDismissed();
};

// Only Ok is expected to let a command go on. Cancel, Escape and closing the box by its frame all
// count as refusals.
void ConfirmationBoxTest::onlyOkGoesOn_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("OK") << Answer::Ok << true;
    QTest::newRow("Cancel") << Answer::Cancel << false;
    QTest::newRow("Esc") << Answer::Escape << false;
    QTest::newRow("box closed") << Answer::CloseBox << false;
}

void ConfirmationBoxTest::onlyOkGoesOn() {
    QFETCH(Answer, answer);
    QFETCH(bool, goesOn);
    BoxAnswers answers({answer});
    std::optional<bool> wentOn;
    // If ask never calls back, run returns false and QVERIFY ends the test here, so the
    // dereference of wentOn below is not reached with an empty optional.
    QVERIFY(answers.run(
        [&wentOn] {
            ConfirmationBox::ask(nullptr, QStringLiteral("即将对总线上_所有_面板进行写地址操作；"),
                                 QStringLiteral("信息："), [&wentOn](bool ok) { wentOn = ok; });
        },
        [&wentOn] { return wentOn.has_value(); }));
    QCOMPARE(*wentOn, goesOn);
    QCOMPARE(answers.seen().size(), std::size_t{1});
    const SeenBox& seen = answers.seen().front();
    QCOMPARE(seen.text, QStringLiteral("即将对总线上_所有_面板进行写地址操作；"));
    QCOMPARE(seen.caption, QStringLiteral("信息："));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
}

// buttons travels as an int so that the flag set can go through QFETCH. The rows answer a box with
// OK alone in all three ways, and Escape on a box that also offers Cancel.
void ConfirmationBoxTest::completionBoxIsDismissed_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("OK only, OK") << int(QMessageBox::Ok) << Answer::Ok;
    QTest::newRow("OK only, Esc") << int(QMessageBox::Ok) << Answer::Escape;
    QTest::newRow("OK only, closed") << int(QMessageBox::Ok) << Answer::CloseBox;
    QTest::newRow("OK and Cancel, Esc")
        << int(QMessageBox::Ok | QMessageBox::Cancel) << Answer::Escape;
}

void ConfirmationBoxTest::completionBoxIsDismissed() {
    QFETCH(int, buttons);
    QFETCH(Answer, answer);
    BoxAnswers answers({answer});
    bool closed = false;
    // A box that ignored the answer never reports that it closed, and the run fails.
    QVERIFY(answers.run(
        [buttons, &closed] {
            ConfirmationBox::inform(nullptr, QStringLiteral("写入完成！"), QStringLiteral("提示"),
                                    QMessageBox::StandardButtons(buttons),
                                    [&closed] { closed = true; });
        },
        [&closed] { return closed; }));
    QCOMPARE(answers.seen().size(), std::size_t{1});
    const SeenBox& seen = answers.seen().front();
    QCOMPARE(seen.text, QStringLiteral("写入完成！"));
    QCOMPARE(seen.caption, QStringLiteral("提示"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(int(seen.buttons), buttons);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    // Once the close callback has run, no application-modal widget may remain open to block the
    // boxes of later tests.
    QVERIFY(!QApplication::activeModalWidget());
}

WIDGET_TEST_MAIN(ConfirmationBoxTest)
#include "tst_confirmation_box.moc"
