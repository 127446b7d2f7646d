#include "WindowBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include "CompactComboStyle.h"
#include "CompactTabStyle.h"
#include "TabPagePlacement.h"

namespace {

const QColor kCaptionRed(255, 0, 0);
const QColor kHelpBackground(236, 236, 236);
constexpr int kHelpPointSize = 9;
// The window's text stays 12 pixels high (宋体 at 9 points) whatever the
// desktop's own font, so every text fits the layout's sizes.
constexpr int kWindowPixelSize = 12;

// 宋体 where it exists; on other systems the nearest CJK face installed.
QFont cjkFont() {
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    return font;
}

// A tab page that gives each list placed on it the window's list style once
// the list is polished: the learning rows' lists are made after the layout.
class ListStylingPage : public QWidget {
public:
    explicit ListStylingPage(QStyle* lists) : lists_(lists) {}

protected:
    void childEvent(QChildEvent* event) override {
        auto* list = event->polished() ? qobject_cast<QComboBox*>(event->child()) : nullptr;
        if (list && lists_ && list->style() != lists_) list->setStyle(lists_);
        QWidget::childEvent(event);
    }

private:
    QPointer<QStyle> lists_;
};

// A group box whose caption alone is red: Fusion draws the caption with the
// window-text colour and the Windows styles with textColor, so both are set
// in the style option and the children keep the normal colours.
class RedCaptionGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void initStyleOption(QStyleOptionGroupBox* option) const override {
        QGroupBox::initStyleOption(option);
        option->textColor = kCaptionRed;
        option->palette.setColor(QPalette::WindowText, kCaptionRed);
    }
};

QWidget* createGroupBox(const ControlRow& row, QWidget* parent) {
    const QString caption = QString::fromUtf8(row.text);
    auto* box = (row.options & RedCaption) ? new RedCaptionGroupBox(caption, parent)
                                           : new QGroupBox(caption, parent);
    box->setAlignment(Qt::AlignLeft);
    return box;
}

QWidget* createLabel(const ControlRow& row, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(row.text), parent);
    label->setAutoFillBackground(false);
    return label;
}

QWidget* createLineEdit(const ControlRow& row, QWidget* parent) {
    auto* edit = new QLineEdit(QString::fromUtf8(row.text), parent);
    if (row.options & CentredText) edit->setAlignment(Qt::AlignCenter);
    return edit;
}

QWidget* createTextBox(const ControlRow& row, QWidget* parent) {
    auto* box = new QPlainTextEdit(QString::fromUtf8(row.text), parent);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return box;
}

QFont helpFont() {
    QFont font = cjkFont();
    font.setPointSize(kHelpPointSize);
    return font;
}

QWidget* createRichTextBox(const ControlRow& row, QWidget* parent) {
    auto* box = new QTextEdit(parent);
    box->setReadOnly(true);
    box->setAcceptRichText(false);
    box->setFrameShape(QFrame::NoFrame);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QTextEdit::WidgetWidth);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, kHelpBackground);
    box->setPalette(palette);
    box->setFont(helpFont());
    box->setPlainText(QString::fromUtf8(row.text));
    return box;
}

QWidget* createButton(const ControlRow& row, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(row.text), parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QWidget* createDropDownList(const ControlRow& row, QWidget* parent, QStyle* lists) {
    auto* list = new QComboBox(parent);
    list->setStyle(lists);
    list->setEditable(false);
    list->addItems(row.items);
    list->setCurrentIndex(row.selected);
    return list;
}

QWidget* createTabControl(const ControlRow& row, QWidget* parent, QStyle* lists) {
    auto* tabs = new QTabWidget(parent);
    tabs->setTabPosition(QTabWidget::North);
    for (const QString& caption : row.items) tabs->addTab(new ListStylingPage(lists), caption);
    // A child of the container created after the tab control, so it is
    // destroyed after the tab control and its tab bar, which use it.
    auto* style = new CompactTabStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    style->setParent(parent);
    tabs->setStyle(style);
    tabs->tabBar()->setStyle(style);
    return tabs;
}

QWidget* createProgressBar(const ControlRow&, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

QWidget* createControl(const ControlRow& row, QWidget* parent, QStyle* lists) {
    switch (row.kind) {
        case ControlKind::GroupBox:
            return createGroupBox(row, parent);
        case ControlKind::Label:
            return createLabel(row, parent);
        case ControlKind::LineEdit:
            return createLineEdit(row, parent);
        case ControlKind::TextBox:
            return createTextBox(row, parent);
        case ControlKind::RichTextBox:
            return createRichTextBox(row, parent);
        case ControlKind::Button:
            return createButton(row, parent);
        case ControlKind::CheckBox:
            return new QCheckBox(QString::fromUtf8(row.text), parent);
        case ControlKind::DropDownList:
            return createDropDownList(row, parent, lists);
        case ControlKind::TabControl:
            return createTabControl(row, parent, lists);
        case ControlKind::ProgressBar:
            return createProgressBar(row, parent);
    }
    return nullptr;
}

QWidget* findContainer(QWidget* clientArea, const char* name) {
    if (*name == '\0') return clientArea;
    auto* container = clientArea->findChild<QWidget*>(QString::fromUtf8(name));
    if (!container) qFatal("the layout places a control in %s before creating it", name);
    return container;
}

}  // namespace

TabPagePlacement* buildControls(QWidget* clientArea, const std::vector<ControlRow>& layout) {
    QFont font = cjkFont();
    font.setPixelSize(kWindowPixelSize);
    clientArea->setFont(font);
    auto* lists = new CompactComboStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TabPagePlacement* placement = nullptr;
    for (const ControlRow& row : layout) {
        QWidget* container = findContainer(clientArea, row.container);
        auto* tabs = qobject_cast<QTabWidget*>(container);
        QWidget* parent = (tabs && row.page >= 0) ? tabs->widget(row.page) : container;
        if (!parent) qFatal("the tab control has no page %d for %s", row.page, row.name);

        QWidget* control = createControl(row, parent, lists);
        control->setObjectName(QString::fromUtf8(row.name));
        if (parent != container) {
            if (!placement || placement->parent() != tabs)
                qFatal("%s: tab control unknown", row.name);
            placement->place(control, row.place);
        } else {
            control->setGeometry(row.place);
        }
        if (row.options & Hidden) control->hide();
        if (auto* newTabs = qobject_cast<QTabWidget*>(control)) {
            placement = new TabPagePlacement(newTabs);
        }
    }
    // A child made after every control, so it outlives the lists that use it.
    lists->setParent(clientArea);
    return placement;
}
