// Qt's own texts in Chinese, as the tool's main loads them (the test
// programs' main loads them the same way), and Qt's English texts where the
// translation is missing.

#include <QAbstractButton>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTranslator>

#include <optional>

#include "ConfirmationBox.h"
#include "ModalSteps.h"
#include "QtTranslation.h"
#include "TestMain.h"

namespace {

// The texts of a confirmation box's OK and Cancel buttons, without mnemonics;
// empty when the box did not come or was not answered.
QStringList confirmationButtonTexts() {
    QStringList texts;
    ModalSteps steps;
    steps.then<QMessageBox>([&texts](QMessageBox* box) {
        for (auto button : {QMessageBox::Ok, QMessageBox::Cancel}) {
            texts << box->button(button)->text().remove(QLatin1Char('&'));
        }
        box->button(QMessageBox::Ok)->click();
    });
    std::optional<bool> answer;
    const bool answered = steps.run(
        [&answer] {
            ConfirmationBox::ask(nullptr, QStringLiteral("即将对总线上_所有_面板进行写地址操作；"),
                                 QStringLiteral("信息："), [&answer](bool ok) { answer = ok; });
        },
        [&answer] { return answer.has_value(); });
    return answered && answer.value_or(false) ? texts : QStringList();
}

}  // namespace

class QtTranslationTest : public QObject {
    Q_OBJECT

private slots:
    void confirmationButtonsReadChinese();
    void missingTranslationLeavesEnglishTexts();
};

void QtTranslationTest::confirmationButtonsReadChinese() {
    QCOMPARE(confirmationButtonTexts(),
             (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
}

void QtTranslationTest::missingTranslationLeavesEnglishTexts() {
    const auto loaded = qApp->findChildren<QTranslator*>();
    for (QTranslator* translator : loaded) QCoreApplication::removeTranslator(translator);
    const auto restore = qScopeGuard([loaded] {
        for (QTranslator* translator : loaded) QCoreApplication::installTranslator(translator);
    });

    const QTemporaryDir empty;
    QVERIFY(!installQtTranslation(*qApp, empty.path()));
    QCOMPARE(qApp->findChildren<QTranslator*>().size(), loaded.size());
    QCOMPARE(confirmationButtonTexts(),
             (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
}

WIDGET_TEST_MAIN(QtTranslationTest)
#include "tst_qt_translation.moc"
