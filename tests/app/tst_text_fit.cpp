// Every caption, label, button text and list item of the window fits the room
// its control's style gives it, at the layout's places and sizes, in the
// control's own font: nothing is cut ("按键:" for "按键2"). A text fits when
// the ink of its glyphs, placed as the control aligns it, lies inside the
// room: a full-width colon's empty right half may run past a label's edge.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTab>
#include <QTabBar>

#include "PortOpenFailure.h"
#include "PortStatusText.h"
#include "TestMain.h"
#include "TestWindow.h"

namespace {

// One text of a control, the room it is drawn into and how it is aligned there.
struct Fit {
    QString text;
    QRect room;
    Qt::Alignment alignment = Qt::AlignLeft;
};

QStringList linesOf(QString text) {
    text.remove(QLatin1Char('&'));
    return text.split(QLatin1Char('\n'));
}

// The room a push button's style draws its caption into.
QRect buttonRoom(QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.features = QStyleOptionButton::None;
    if (button->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

QRect checkBoxRoom(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
}

// A combo box draws the current item into its edit field, one pixel in from
// either side.
QRect comboRoom(QComboBox* list) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    return list->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
        .adjusted(1, 0, -1, 0);
}

// A group box's caption runs from its label's left edge to the box's right edge.
QRect groupBoxRoom(QGroupBox* box) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = box->alignment();
    const QRect label =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    return QRect(label.topLeft(), QPoint(box->rect().right(), label.bottom()));
}

QRect tabRoom(QTabBar* bar, int index) {
    QStyleOptionTab option;
    option.initFrom(bar);
    option.rect = bar->tabRect(index);
    option.text = bar->tabText(index);
    option.shape = bar->shape();
    return bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
}

QRect lineEditRoom(QLineEdit* edit) {
    const QMargins margins = edit->textMargins();
    return edit->contentsRect().marginsRemoved(margins).adjusted(2, 0, -2, 0);
}

// Every text the widget shows with the room for it; none for widgets whose
// text wraps or scrolls.
std::vector<Fit> fitsOf(QWidget* w) {
    std::vector<Fit> fits;
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        fits.push_back({button->text(), buttonRoom(button), Qt::AlignHCenter});
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        fits.push_back({box->text(), checkBoxRoom(box)});
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < list->count(); ++i)
            fits.push_back({list->itemText(i), comboRoom(list)});
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        fits.push_back({group->title(), groupBoxRoom(group)});
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < bar->count(); ++i) {
            fits.push_back({bar->tabText(i), tabRoom(bar, i), Qt::AlignHCenter});
        }
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        fits.push_back({label->text(), label->contentsRect(), label->alignment()});
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (!edit->isHidden())
            fits.push_back({edit->text(), lineEditRoom(edit), edit->alignment()});
    }
    return fits;
}

// Where the ink of a line begins and ends, relative to the room's left edge.
std::pair<int, int> inkSpan(const QFontMetrics& metrics, const QString& line, const Fit& fit) {
    const int advance = metrics.horizontalAdvance(line);
    int start = 0;
    if (fit.alignment & Qt::AlignHCenter) start = (fit.room.width() - advance) / 2;
    if (fit.alignment & Qt::AlignRight) start = fit.room.width() - advance;
    const QRect ink = metrics.boundingRect(line);
    return {start + ink.left(), start + ink.left() + ink.width()};
}

// ""按键2": ink 0..31 in 28 wide" for each line that does not fit, and one
// for a caption too high for its room.
QStringList cutLines(const QWidget* w, const Fit& fit) {
    QStringList cut;
    const QFontMetrics metrics = w->fontMetrics();
    const QStringList lines = linesOf(fit.text);
    for (const QString& line : lines) {
        const auto [left, right] = inkSpan(metrics, line, fit);
        if (left < 0 || right > fit.room.width()) {
            cut << QStringLiteral("\"%1\": ink %2..%3 in %4 wide")
                       .arg(line)
                       .arg(left)
                       .arg(right)
                       .arg(fit.room.width());
        }
    }
    const int height = metrics.height() * static_cast<int>(lines.size());
    if (!fit.text.isEmpty() && height > fit.room.height() + metrics.descent()) {
        cut << QStringLiteral("\"%1\": %2 high in %3")
                   .arg(fit.text)
                   .arg(height)
                   .arg(fit.room.height());
    }
    return cut;
}

// Each kind of cut once, with the controls it happens in.
QString describeCuts(const QMap<QString, QStringList>& cuts) {
    QStringList lines;
    for (auto it = cuts.begin(); it != cuts.end(); ++it) {
        lines << QStringLiteral("%1 in %2 control(s): %3")
                     .arg(it.key())
                     .arg(it.value().size())
                     .arg(it.value().mid(0, 3).join(QStringLiteral(", ")));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

class TextFitTest : public QObject {
    Q_OBJECT

private slots:
    void everyTextFitsItsControl_data();
    void everyTextFitsItsControl();
    void statusLineTextsFit_data();
    void statusLineTextsFit();
};

void TextFitTest::everyTextFitsItsControl_data() {
    QTest::addColumn<int>("desktopPixelSize");  // 0: Qt's default font

    QTest::newRow("default font") << 0;
    // A desktop whose own font is 11 points, as some set it.
    QTest::newRow("large desktop font") << 15;
}

void TextFitTest::everyTextFitsItsControl() {
    QFETCH(int, desktopPixelSize);
    const QFont before = QApplication::font();
    const auto restore = qScopeGuard([before] { QApplication::setFont(before); });
    if (desktopPixelSize > 0) {
        QFont desktop = before;
        desktop.setPixelSize(desktopPixelSize);
        QApplication::setFont(desktop);
    }
    TestWindow window(TestWindow::Start::Shown);
    QMap<QString, QStringList> cuts;
    int texts = 0;
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (w->window() != &*window) continue;  // the file dialogs, made beforehand
        for (const Fit& fit : fitsOf(w)) {
            ++texts;
            for (const QString& cut : cutLines(w, fit)) cuts[cut] << w->objectName();
        }
    }
    // 48 rows of two lists with five items each, and the layout's own controls.
    QVERIFY2(texts > 48 * 2 * 5 + 200, qPrintable(QString::number(texts)));
    QVERIFY2(cuts.isEmpty(), qPrintable(describeCuts(cuts)));
}

void TextFitTest::statusLineTextsFit_data() {
    QTest::addColumn<QString>("status");

    QTest::newRow("open") << QStringLiteral(
        "状态：串口号:99,波特率:115200,数据位:8,停止位:3,奇偶效验:假");
    PortOpenFailure failure;
    failure.device = QStringLiteral("/dev/ttyUSB0");
    failure.reason = PortOpenFailure::Reason::NoPermission;
    QTest::newRow("no permission") << failedStatusText(failure);
}

void TextFitTest::statusLineTextsFit() {
    QFETCH(QString, status);
    TestWindow window(TestWindow::Start::Shown);
    window->setStatusText(status);
    auto* line = window->findChild<QLabel*>(QStringLiteral("statusLine"));
    QVERIFY(line);
    const QStringList cut = cutLines(line, {status, line->contentsRect(), line->alignment()});
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
}

WIDGET_TEST_MAIN(TextFitTest)
#include "tst_text_fit.moc"
