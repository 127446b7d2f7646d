#pragma once
// The main window's controls, one row each: what kind of control, where it
// stands, and what it shows when the window is created. The window is built
// from this table; behaviour is wired elsewhere.

#include <QRect>
#include <QStringList>
#include <vector>

enum class ControlKind {
    GroupBox,
    Label,        // transparent: draws no background of its own
    LineEdit,     // single line
    TextBox,      // multi-line plain text
    RichTextBox,  // read-only help page
    Button,
    CheckBox,
    DropDownList,  // pick an item, no typing
    TabControl,
    ProgressBar,
    Table,      // read-only rows picked whole, sorted by the first column; items are the headings
    TableView,  // a view over a model that its page sets; rows picked whole
};

enum ControlOption : unsigned {
    NoOption = 0,
    CentredText = 1u << 0,
    Hidden = 1u << 1,
    RedCaption = 1u << 2,
    // A tab page control placed relative to its page, below the row of tab
    // captions, rather than to the tab control.
    PagePlace = 1u << 3,
    WrapText = 1u << 4,  // a label breaks its text into lines
    RedText = 1u << 5,   // a label's text in red
};

struct ControlRow {
    const char* name;  // objectName, UTF-8
    ControlKind kind;
    const char* container;  // "" for the client area, else a group box or the tab control
    int page;               // tab page index for a control on a tab page, else -1
    QRect place;            // relative to the container (to the tab control for page controls
                            // but PagePlace ones)
    const char* text;       // caption or initial text; "\n" breaks a caption into two lines
    QStringList items;      // list items, or the tab control's page captions
    int selected;           // item selected at creation, -1 for none
    unsigned options;
};

namespace WindowLayout {

// The window measures 1080 x 700 with its frame (border and title bar); its
// client area of 1074 x 672 holds every control, the lowest ending at 652, and
// below them the 20-pixel status bar.
inline constexpr int kOuterWidth = 1080;
inline constexpr int kOuterHeight = 700;
inline constexpr int kClientWidth = 1074;
inline constexpr int kClientHeight = 672;
inline constexpr int kStatusBarHeight = 20;

inline constexpr char kCaption[] = "Pavorin_V3.00   ";
inline constexpr char kInitialStatus[] = "状态：";

// Every control of the window but the status bar, containers before their
// contents.
const std::vector<ControlRow>& controls();

}  // namespace WindowLayout
