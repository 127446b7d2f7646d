// Qt's own texts in Chinese, as the tool's main loads them (the test
// programs' main loads them the same way).

#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>

#include "ConfirmationBox.h"
#include "ModalSteps.h"
#include "QtTranslation.h"
#include "TestMain.h"

class QtTranslationTest : public QObject {
    Q_OBJECT

private slots:
    void confirmationButtonsReadChinese();
    void missingTranslationLeavesQtAsItIs();
};

void QtTranslationTest::confirmationButtonsReadChinese() {
    QString okText;
    QString cancelText;
    ModalSteps steps;
    steps.then<QMessageBox>([&](QMessageBox* box) {
        okText = box->button(QMessageBox::Ok)->text();
        cancelText = box->button(QMessageBox::Cancel)->text();
        box->button(QMessageBox::Ok)->click();
    });
    bool answer = false;
    QVERIFY(steps.run([&answer] {
        answer =
            ConfirmationBox::ask(nullptr, QStringLiteral("即将对总线上_所有_面板进行写地址操作；"));
    }));
    QVERIFY(answer);
    QCOMPARE(okText.remove(QLatin1Char('&')), QStringLiteral("确定"));
    QCOMPARE(cancelText.remove(QLatin1Char('&')), QStringLiteral("取消"));
}

void QtTranslationTest::missingTranslationLeavesQtAsItIs() {
    const QTemporaryDir empty;
    const auto translatorsBefore = qApp->findChildren<QObject*>().size();
    QVERIFY(!installQtTranslation(*qApp, empty.path()));
    QCOMPARE(qApp->findChildren<QObject*>().size(), translatorsBefore);
}

WIDGET_TEST_MAIN(QtTranslationTest)
#include "tst_qt_translation.moc"
