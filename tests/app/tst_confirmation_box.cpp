// The one message box helper of the tool: what it shows and which answers
// let a command go on.

#include "BusWindowSupport.h"
#include "ConfirmationBox.h"

class ConfirmationBoxTest : public QObject {
    Q_OBJECT

private slots:
    void onlyOkGoesOn_data();
    void onlyOkGoesOn();
    void completionBoxIsDismissed_data();
    void completionBoxIsDismissed();
};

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
    CommandCounter noCommand;
    BoxAnswerer answerer(answer, noCommand);
    QCOMPARE(
        ConfirmationBox::ask(nullptr, QStringLiteral("即将对总线上_所有_面板进行写地址操作；")),
        goesOn);
    QVERIFY(answerer.seen());
    QCOMPARE(answerer.seen()->text, QStringLiteral("即将对总线上_所有_面板进行写地址操作；"));
    QCOMPARE(answerer.seen()->caption, QStringLiteral("信息："));
    QCOMPARE(answerer.seen()->icon, QMessageBox::NoIcon);
    QCOMPARE(answerer.seen()->buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(answerer.seen()->modality, Qt::ApplicationModal);
}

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
    CommandCounter noCommand;
    BoxAnswerer answerer(answer, noCommand);
    // Returns only once the box is gone; a box that ignored the answer would hang here.
    ConfirmationBox::inform(nullptr, QStringLiteral("写入完成！"), QStringLiteral("提示"),
                            QMessageBox::StandardButtons(buttons));
    QVERIFY(answerer.seen());
    QCOMPARE(answerer.seen()->text, QStringLiteral("写入完成！"));
    QCOMPARE(answerer.seen()->caption, QStringLiteral("提示"));
    QCOMPARE(answerer.seen()->icon, QMessageBox::NoIcon);
    QCOMPARE(int(answerer.seen()->buttons), buttons);
    QCOMPARE(answerer.seen()->modality, Qt::ApplicationModal);
    QVERIFY(!QApplication::activeModalWidget());
}

BUS_WINDOW_TEST_MAIN(ConfirmationBoxTest)
#include "tst_confirmation_box.moc"
