/*
 * Builds the window's controls from the layout table in row order. Each row names its kind, its
 * container (none means the client area), a page of a tab control and a place. Every control is
 * then handed to the rest of the window as a typed member. One shared drop-down style, and one tab
 * style per tab control, are made here and parented so they outlive the widgets that use them.
 * Controls on tab pages are placed through that tab control's TabPagePlacement unless the row asks
 * for a page-relative place. A row naming an unknown container or page, or a needed control that
 * is absent or of another kind, ends the program with qFatal.
 */
#include "WindowBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>

#include <map>

#include "CompactComboStyle.h"
#include "CompactTabStyle.h"
#include "TabPagePlacement.h"

namespace {

const QColor kCaptionRed(255, 0, 0);
const QColor kWarningRed(200, 0, 0);
const QColor kHelpBackground(236, 236, 236);
constexpr int kHelpPointSize = 9;
// The window's text stays 12 pixels high (宋体 at 9 points) whatever the
// desktop's own font, so every text fits the layout's sizes.
constexpr int kWindowPixelSize = 12;
constexpr int kTableRowHeight = 20;

// 宋体 where it exists; on other systems the nearest CJK face installed.
QFont cjkFont() {
    // The families are tried in order, and the first one installed is used.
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
        // Only polished combo boxes are restyled, so lists added to the page at any later time are
        // caught once they are built; a list already on the style is left alone.
        auto* list = event->polished() ? qobject_cast<QComboBox*>(event->child()) : nullptr;
        // lists_ is a QPointer, so a style already destroyed is never applied.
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
    // With no filled background, the label shows whatever lies behind it on the page.
    label->setAutoFillBackground(false);
    if (row.options & WrapText) label->setWordWrap(true);
    if (row.options & RedText) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, kWarningRed);
        label->setPalette(palette);
    }
    return label;
}

QWidget* createLineEdit(const ControlRow& row, QWidget* parent) {
    auto* edit = new QLineEdit(QString::fromUtf8(row.text), parent);
    if (row.options & CentredText) edit->setAlignment(Qt::AlignCenter);
    return edit;
}

QWidget* createTextBox(const ControlRow& row, QWidget* parent) {
    auto* box = new QPlainTextEdit(QString::fromUtf8(row.text), parent);
    // The vertical bar is always shown and lines wrap at the box's width, so no horizontal bar is
    // needed.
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
    // The help text is set as plain text on a light grey base in its own 9-point font, so any
    // markup in the layout text shows as written.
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
    // Neither auto-default nor default, so no button becomes the one that Enter presses.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QWidget* createDropDownList(const ControlRow& row, QWidget* parent, QStyle* lists) {
    auto* list = new QComboBox(parent);
    // Every list gets the shared compact style, and its items and first choice come straight from
    // the layout row.
    list->setStyle(lists);
    list->setEditable(false);
    list->addItems(row.items);
    list->setCurrentIndex(row.selected);
    return list;
}

QWidget* createTabControl(const ControlRow& row, QWidget* parent, QStyle* lists) {
    auto* tabs = new QTabWidget(parent);
    tabs->setTabPosition(QTabWidget::North);
    // Each caption gets a page that restyles the lists later placed on it.
    for (const QString& caption : row.items) tabs->addTab(new ListStylingPage(lists), caption);
    // A child of the container created after the tab control, so it is
    // destroyed after the tab control and its tab bar, which use it.
    auto* style = new CompactTabStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    style->setParent(parent);
    tabs->setStyle(style);
    // A widget's style does not pass to its children, so the tab bar is given the same style
    // separately.
    tabs->tabBar()->setStyle(style);
    return tabs;
}

QWidget* createProgressBar(const ControlRow&, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    // A fixed 0 to 100 range, so callers set percentages; no text is drawn on the bar.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

QWidget* createTable(const ControlRow& row, QWidget* parent) {
    auto* table = new QTableWidget(0, static_cast<int>(row.items.size()), parent);
    table->setHorizontalHeaderLabels(row.items);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setVisible(false);
    // The rows are read-only and picked one at a time, and the table is sorted by its first column
    // from the start; it starts empty, with its headings taken from the row's items.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSortingEnabled(true);
    table->sortByColumn(0, Qt::AscendingOrder);
    return table;
}

// A view over a model that its page sets, in rows of one height (so that a
// model of many thousands stays quick to show), picked whole. A page sets how
// its rows are picked and edited where it wants otherwise.
QWidget* createTableView(const ControlRow&, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One line of the window's 12-pixel text per row.
    view->verticalHeader()->setDefaultSectionSize(kTableRowHeight);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on a double click or the platform's edit key, wherever the model allows it.
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    return view;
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
        case ControlKind::Table:
            return createTable(row, parent);
        case ControlKind::TableView:
            return createTableView(row, parent);
    }
    // A kind outside the switch gives no control.
    return nullptr;
}

// The one place where names meet members: everything else of the window
// finds its controls through WindowControls.
template <class T>
T* take(const std::map<QString, QWidget*>& made, const char* name) {
    // The map holds the controls by object name, which buildControls took from each row's name.
    const auto found = made.find(QString::fromUtf8(name));
    T* control = found == made.end() ? nullptr : qobject_cast<T*>(found->second);
    // A missing name and a control of another kind both end the program, naming the control.
    if (!control) qFatal("the layout has no control %s of the expected kind", name);
    return control;
}

WindowControls collectControls(const std::map<QString, QWidget*>& made) {
    WindowControls c;
    c.portNumber = take<QLineEdit>(made, "编辑框1");
    c.baudRate = take<QLineEdit>(made, "编辑框2");
    c.openButton = take<QPushButton>(made, "按钮1");
    c.clearButton = take<QPushButton>(made, "按钮3");
    c.alwaysOnTop = take<QCheckBox>(made, "选择框3");
    c.receiveBox = take<QPlainTextEdit>(made, "编辑框4");
    c.openFile = take<QPushButton>(made, "按钮003");
    c.saveAs = take<QPushButton>(made, "按钮004");
    // The braced lists fill their members in order, so each name must stand at its member's place.
    c.settingsLists = {take<QComboBox>(made, "组合框1"), take<QComboBox>(made, "组合框2"),
                       take<QComboBox>(made, "组合框3"), take<QComboBox>(made, "组合框4"),
                       take<QComboBox>(made, "组合框5"), take<QComboBox>(made, "组合框6")};
    // Setting buttons and device buttons are found through their name tables, one name per index.
    for (std::size_t i = 0; i < kPanelSettingCount; ++i) {
        c.settingButtons[i] = take<QPushButton>(made, kPanelSettingButtonNames[i]);
    }
    c.writeButton = take<QPushButton>(made, "按钮001");
    c.eraseButton = take<QPushButton>(made, "按钮002");
    for (std::size_t i = 0; i < DeviceButtons::kCount; ++i) {
        c.deviceButtons[i] = take<QPushButton>(made, DeviceButtons::kNames[i]);
    }
    c.tabs = take<QTabWidget>(made, "选择夹1");
    c.progressBar = take<QProgressBar>(made, "进度条1");
    c.helpPage = take<QTextEdit>(made, "超级编辑框1");
    c.scan = {take<QComboBox>(made, "组合框149"), take<QComboBox>(made, "组合框150"),
              take<QPushButton>(made, "按钮014"), take<QPushButton>(made, "按钮015"),
              take<QPushButton>(made, "按钮016"), take<QProgressBar>(made, "进度条2"),
              take<QLabel>(made, "透明标签5"),    take<QLabel>(made, "透明标签6"),
              take<QTableWidget>(made, "表格1"),  take<QLineEdit>(made, "编辑框149")};
    c.site = {take<QPushButton>(made, "按钮017"),  take<QPushButton>(made, "按钮018"),
              take<QPushButton>(made, "按钮019"),  take<QPushButton>(made, "按钮020"),
              take<QPushButton>(made, "按钮021"),  take<QPushButton>(made, "按钮022"),
              take<QPushButton>(made, "按钮023"),  take<QPushButton>(made, "按钮024"),
              take<QPushButton>(made, "按钮025"),  take<QLineEdit>(made, "编辑框150"),
              take<QLabel>(made, "透明标签9"),     take<QComboBox>(made, "组合框151"),
              take<QPushButton>(made, "按钮026"),  take<QPushButton>(made, "按钮027"),
              take<QProgressBar>(made, "进度条3"), take<QLabel>(made, "透明标签11"),
              take<QTableView>(made, "表格2"),     take<QLabel>(made, "透明标签12"),
              take<QLabel>(made, "透明标签13"),    take<QPushButton>(made, "按钮031"),
              take<QPushButton>(made, "按钮032"),  take<QPushButton>(made, "按钮033")};
    c.busLog = {take<QPushButton>(made, "按钮028"), take<QPushButton>(made, "按钮029"),
                take<QPushButton>(made, "按钮030"), take<QCheckBox>(made, "选择框4"),
                take<QComboBox>(made, "组合框152"), take<QLineEdit>(made, "编辑框151"),
                take<QCheckBox>(made, "选择框5"),   take<QLabel>(made, "透明标签16"),
                take<QTableView>(made, "表格3")};
    return c;
}

}  // namespace

WindowControls buildControls(QWidget* clientArea, const std::vector<ControlRow>& layout) {
    std::map<QString, QWidget*> made;
    QFont font = cjkFont();
    font.setPixelSize(kWindowPixelSize);
    clientArea->setFont(font);
    // One compact drop-down style, based on Fusion, serves every list of the window; it is given
    // its parent only after the loop.
    auto* lists = new CompactComboStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Holds the placement of the tab control made last; a row placed on a page of an earlier tab
    // control after a later one exists fails with qFatal.
    TabPagePlacement* placement = nullptr;
    for (const ControlRow& row : layout) {
        const auto container = made.find(QString::fromUtf8(row.container));
        // An empty container means the client area; any other container must be a row already
        // made, so containers come before what they hold in the table.
        if (*row.container != '\0' && container == made.end())
            qFatal("the layout places a control in %s before creating it", row.container);
        QWidget* containerWidget = *row.container == '\0' ? clientArea : container->second;
        auto* tabs = qobject_cast<QTabWidget*>(containerWidget);
        // A row in a tab control with a page number of 0 or more goes onto that page; with a
        // negative page it is made on the tab control itself.
        QWidget* parent = (tabs && row.page >= 0) ? tabs->widget(row.page) : containerWidget;
        // widget() gives null for a page the tab control lacks.
        if (!parent) qFatal("the tab control has no page %d for %s", row.page, row.name);

        QWidget* control = createControl(row, parent, lists);
        control->setObjectName(QString::fromUtf8(row.name));
        // emplace keeps the first control of a name, so a later row with the same name is made but
        // is not found through the map.
        made.emplace(control->objectName(), control);
        // Controls on a page use tab-control coordinates unless the row has PagePlace, which keeps
        // their place relative to the page.
        if (parent != containerWidget && !(row.options & PagePlace)) {
            if (!placement || placement->parent() != tabs)
                qFatal("%s: tab control unknown", row.name);
            placement->place(control, row.place);
        } else {
            control->setGeometry(row.place);
        }
        if (row.options & Hidden) control->hide();
        // A new tab control gets its placement at once, so rows placed later on its pages can use
        // it.
        if (auto* newTabs = qobject_cast<QTabWidget*>(control)) {
            placement = new TabPagePlacement(newTabs);
        }
    }
    // A child made after every control, so it outlives the lists that use it.
    lists->setParent(clientArea);
    WindowControls controls = collectControls(made);
    // This is the placement of the last tab control made, or null when the layout has none.
    controls.pagePlacement = placement;
    return controls;
}
