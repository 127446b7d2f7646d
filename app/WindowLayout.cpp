/*
 * Holds the main window's layout as one table of ControlRow entries, built once and handed out by
 * reference. buildTable prepares the lists that the drop-downs, tab control and scan table show,
 * then lists every control with its container, tab page, rectangle, text, items, initial selection
 * and option bits, containers ahead of their contents. A row's page is an index into the tab
 * captions, and its selected value is an index into its own items.
 */
#include "WindowLayout.h"

namespace {

// "00" .. "FE": 255 values, so FF is never offered.
QStringList hexByteItems() {
    QStringList items;
    for (int value = 0; value <= 254; ++value) {
        // Each value is written in base 16, padded to two places with '0' and upper-cased: 10
        // gives "a", then "0a", then "0A"; 254 gives "FE".
        items << QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
    }
    return items;
}

// "01" .. "FE": the addresses a bus scan can ask.
QStringList scanAddressItems() {
    QStringList items = hexByteItems();
    // Dropping the first item removes "00", leaving 254 items "01" .. "FE", so index 0 is "01" and
    // index 253 is "FE".
    items.removeFirst();
    return items;
}

// Returns the rows in creation order. Each row names its container by objectName, and containers
// come before their contents. 进度条1 comes after 选择夹1 so that it lies above the tab control's lower
// edge. Rows on pages 0 and 1 lack PagePlace, so their places are measured from the tab control;
// rows on pages 2 to 4 are measured from their page.
std::vector<ControlRow> buildTable() {
    using K = ControlKind;
    // Shared empty list for rows that show no items; each such row selects -1.
    const QStringList none;
    // One list is shared by 组合框5, 组合框4 and 组合框2. Their selections 30, 70 and 0 pick "1E", "46" and
    // "00".
    const QStringList hex = hexByteItems();
    // 组合框1 selects index 0, so it starts at 自定义A码.
    const QStringList keyModes{"自定义A码", "自定义AB码", "固定A码",
                               "固定AB码",  "Modbus模式", "单双击模式"};
    // 组合框6 selects index 0, so it starts at 设为二键.
    const QStringList keyCounts{"设为二键", "设为三键", "设为四键"};
    // 组合框3 selects index 0, so it starts at 9600; 编辑框2's initial text "9600" is set separately in
    // its own row.
    const QStringList baudRates{"9600", "19200", "38400", "115200"};
    // A row's page indexes this list. Page 0 holds the erase and write buttons, 1 the help page, 2
    // the bus scan, 3 the site page and 4 the bus log. Reordering these captions would move those
    // controls under different captions.
    const QStringList pages{"按键学习区", "使用说明", "总线扫描", "现场调试", "总线记录"};
    // Shared by 组合框149, which selects 0 ("01"), and 组合框150, which selects 253 ("FE"), so a new
    // scan covers every address the list offers.
    const QStringList scanAddresses = scanAddressItems();
    // For the Table kind the items are 表格1's three column headings, not entries to pick, so the
    // row selects -1.
    const QStringList scanColumns{"地址", "按键模式", "结果"};
    // 组合框152 selects index 0, so the log starts unfiltered at 全部.
    const QStringList directions{"全部", "发", "收"};

    // clang-format off
    return {
        {"分组框2", K::GroupBox, "", -1, {0, 0, 184, 152}, "串口", none, -1, NoOption},
        {"分组框1", K::GroupBox, "", -1, {184, 0, 512, 152}, "接收\\反馈", none, -1, NoOption},
        {"分组框4", K::GroupBox, "", -1, {704, 0, 360, 152}, "配置", none, -1, NoOption},
        {"分组框3", K::GroupBox, "", -1, {0, 160, 1072, 492},
         "学习区-填入按键触发后需要发送的数据                                      调试工具请选用CH340主控芯片",
         none, -1, RedCaption},

        {"透明标签1", K::Label, "分组框2", -1, {14, 33, 43, 16}, "端口号：", none, -1, NoOption},
        {"编辑框1", K::LineEdit, "分组框2", -1, {62, 29, 98, 22}, "1", none, -1, CentredText},
        {"透明标签2", K::Label, "分组框2", -1, {14, 64, 48, 16}, "波特率：", none, -1, NoOption},
        {"编辑框2", K::LineEdit, "分组框2", -1, {62, 61, 98, 21}, "9600", none, -1, CentredText},
        {"按钮1", K::Button, "分组框2", -1, {14, 91, 70, 30}, "启动", none, -1, NoOption},
        {"按钮3", K::Button, "分组框2", -1, {98, 91, 70, 30}, "清空→", none, -1, NoOption},
        {"选择框3", K::CheckBox, "分组框2", -1, {12, 125, 120, 20}, "在所有窗口最前端", none, -1, NoOption},

        {"编辑框4", K::TextBox, "分组框1", -1, {8, 13, 488, 129}, "", none, -1, NoOption},

        {"按钮003", K::Button, "分组框4", -1, {4, 16, 65, 35}, "打开文件", none, -1, NoOption},
        {"按钮004", K::Button, "分组框4", -1, {74, 16, 65, 35}, "另存文件", none, -1, NoOption},
        {"按钮007", K::Button, "分组框4", -1, {145, 16, 65, 35}, "面板进入\n配置状态", none, -1, NoOption},
        {"按钮013", K::Button, "分组框4", -1, {216, 16, 65, 35}, "面板退出\n配置状态", none, -1, NoOption},
        {"按钮008", K::Button, "分组框4", -1, {288, 16, 65, 35}, "读取\n面板信息", none, -1, NoOption},
        {"组合框5", K::DropDownList, "分组框4", -1, {8, 64, 88, 20}, "", hex, 30, NoOption},
        {"按钮011", K::Button, "分组框4", -1, {100, 64, 72, 20}, "多数据间隔", none, -1, NoOption},
        {"组合框6", K::DropDownList, "分组框4", -1, {184, 64, 88, 20}, "", keyCounts, 0, NoOption},
        {"按钮012", K::Button, "分组框4", -1, {276, 64, 72, 20}, "按键数设置", none, -1, NoOption},
        {"组合框4", K::DropDownList, "分组框4", -1, {8, 96, 88, 20}, "", hex, 70, NoOption},
        {"按钮010", K::Button, "分组框4", -1, {100, 96, 72, 20}, "双击常数", none, -1, NoOption},
        {"组合框3", K::DropDownList, "分组框4", -1, {184, 96, 88, 20}, "", baudRates, 0, NoOption},
        {"按钮009", K::Button, "分组框4", -1, {276, 96, 72, 20}, "波特率设置", none, -1, NoOption},
        {"组合框1", K::DropDownList, "分组框4", -1, {8, 125, 88, 20}, "", keyModes, 0, NoOption},
        {"按钮005", K::Button, "分组框4", -1, {100, 125, 72, 20}, "设置模式", none, -1, NoOption},
        {"组合框2", K::DropDownList, "分组框4", -1, {184, 125, 88, 20}, "", hex, 0, NoOption},
        {"按钮006", K::Button, "分组框4", -1, {276, 125, 72, 20}, "设置地址", none, -1, NoOption},

        {"选择夹1", K::TabControl, "分组框3", -1, {4, 16, 1060, 472}, "", pages, -1, NoOption},
        // Created after the tab control so that it lies on top of its bottom edge.
        {"进度条1", K::ProgressBar, "分组框3", -1, {7, 477, 1050, 10}, "", none, -1, NoOption},

        {"按钮002", K::Button, "选择夹1", 0, {430, 422, 100, 35}, "擦除面板", none, -1, NoOption},
        {"按钮001", K::Button, "选择夹1", 0, {555, 422, 100, 35}, "写入面板", none, -1, NoOption},

        {"超级编辑框1", K::RichTextBox, "选择夹1", 1, {4, 24, 736, 408}, "", none, -1, NoOption},

        // The bus scan's page.
        {"透明标签3", K::Label, "选择夹1", 2, {16, 16, 60, 16}, "起始地址：", none, -1, PagePlace},
        {"组合框149", K::DropDownList, "选择夹1", 2, {80, 14, 60, 20}, "", scanAddresses, 0, PagePlace},
        {"透明标签4", K::Label, "选择夹1", 2, {156, 16, 60, 16}, "结束地址：", none, -1, PagePlace},
        {"组合框150", K::DropDownList, "选择夹1", 2, {220, 14, 60, 20}, "", scanAddresses, 253, PagePlace},
        {"按钮014", K::Button, "选择夹1", 2, {300, 8, 80, 30}, "开始扫描", none, -1, PagePlace},
        {"按钮015", K::Button, "选择夹1", 2, {390, 8, 80, 30}, "停止", none, -1, PagePlace},
        {"按钮016", K::Button, "选择夹1", 2, {480, 8, 80, 30}, "导出", none, -1, PagePlace},
        {"透明标签5", K::Label, "选择夹1", 2, {580, 16, 160, 16}, "", none, -1, PagePlace},
        {"透明标签6", K::Label, "选择夹1", 2, {596, 68, 440, 40}, "", none, -1, PagePlace | WrapText},
        {"进度条2", K::ProgressBar, "选择夹1", 2, {16, 48, 1020, 10}, "", none, -1, PagePlace},
        {"表格1", K::Table, "选择夹1", 2, {16, 68, 560, 360}, "", scanColumns, -1, PagePlace},
        // How long the scan listens at each address; empty for the rate's own window.
        {"透明标签7", K::Label, "选择夹1", 2, {750, 16, 110, 16}, "应答窗口(毫秒)：", none, -1, PagePlace},
        {"编辑框149", K::LineEdit, "选择夹1", 2, {862, 14, 56, 20}, "", none, -1, PagePlace | CentredText},

        // The site's page: the site file, its panels, and the plan held against the bus.
        {"按钮017", K::Button, "选择夹1", 3, {16, 8, 76, 30}, "新建现场", none, -1, PagePlace},
        {"按钮018", K::Button, "选择夹1", 3, {98, 8, 76, 30}, "打开现场", none, -1, PagePlace},
        {"按钮019", K::Button, "选择夹1", 3, {180, 8, 76, 30}, "保存现场", none, -1, PagePlace},
        {"按钮020", K::Button, "选择夹1", 3, {262, 8, 76, 30}, "导入配置", none, -1, PagePlace},
        {"按钮021", K::Button, "选择夹1", 3, {344, 8, 76, 30}, "导出报告", none, -1, PagePlace},
        {"按钮022", K::Button, "选择夹1", 3, {440, 8, 76, 30}, "添加面板", none, -1, PagePlace},
        {"按钮023", K::Button, "选择夹1", 3, {522, 8, 76, 30}, "编辑面板", none, -1, PagePlace},
        {"按钮024", K::Button, "选择夹1", 3, {604, 8, 76, 30}, "删除面板", none, -1, PagePlace},
        {"按钮025", K::Button, "选择夹1", 3, {686, 8, 76, 30}, "导出面板", none, -1, PagePlace},
        {"透明标签8", K::Label, "选择夹1", 3, {16, 48, 64, 16}, "现场名称：", none, -1, PagePlace},
        {"编辑框150", K::LineEdit, "选择夹1", 3, {80, 45, 220, 22}, "", none, -1, PagePlace},
        {"透明标签9", K::Label, "选择夹1", 3, {316, 48, 720, 16}, "", none, -1, PagePlace},
        {"透明标签10", K::Label, "选择夹1", 3, {16, 78, 40, 16}, "总线：", none, -1, PagePlace},
        {"组合框151", K::DropDownList, "选择夹1", 3, {56, 76, 160, 20}, "", none, -1, PagePlace},
        {"按钮026", K::Button, "选择夹1", 3, {230, 72, 80, 28}, "核对总线", none, -1, PagePlace},
        {"按钮027", K::Button, "选择夹1", 3, {318, 72, 80, 28}, "停止", none, -1, PagePlace},
        {"进度条3", K::ProgressBar, "选择夹1", 3, {412, 81, 624, 10}, "", none, -1, PagePlace},
        {"透明标签11", K::Label, "选择夹1", 3, {16, 108, 1020, 16}, "", none, -1, PagePlace},
        {"表格2", K::TableView, "选择夹1", 3, {16, 128, 1020, 232}, "", none, -1, PagePlace},
        {"透明标签12", K::Label, "选择夹1", 3, {16, 366, 1020, 16}, "", none, -1, PagePlace},
        {"透明标签13", K::Label, "选择夹1", 3, {16, 386, 1020, 44}, "", none, -1,
         PagePlace | WrapText | RedText},
        // Commissioning panel by panel, and the key walk test.
        {"按钮031", K::Button, "选择夹1", 3, {776, 8, 84, 30}, "调试面板", none, -1, PagePlace},
        {"按钮032", K::Button, "选择夹1", 3, {866, 8, 80, 30}, "下一个", none, -1, PagePlace},
        {"按钮033", K::Button, "选择夹1", 3, {952, 8, 84, 30}, "按键测试", none, -1, PagePlace},

        // The bus log's page.
        {"按钮028", K::Button, "选择夹1", 4, {16, 8, 70, 30}, "清空", none, -1, PagePlace},
        {"按钮029", K::Button, "选择夹1", 4, {94, 8, 80, 30}, "导出全部", none, -1, PagePlace},
        {"按钮030", K::Button, "选择夹1", 4, {182, 8, 80, 30}, "导出所选", none, -1, PagePlace},
        {"选择框4", K::CheckBox, "选择夹1", 4, {278, 13, 56, 20}, "暂停", none, -1, PagePlace},
        {"透明标签14", K::Label, "选择夹1", 4, {344, 16, 40, 16}, "方向：", none, -1, PagePlace},
        {"组合框152", K::DropDownList, "选择夹1", 4, {384, 14, 60, 20}, "", directions, 0, PagePlace},
        {"透明标签15", K::Label, "选择夹1", 4, {460, 16, 40, 16}, "筛选：", none, -1, PagePlace},
        {"编辑框151", K::LineEdit, "选择夹1", 4, {500, 14, 180, 20}, "", none, -1, PagePlace},
        {"选择框5", K::CheckBox, "选择夹1", 4, {696, 13, 110, 20}, "写入日志文件", none, -1, PagePlace},
        {"透明标签16", K::Label, "选择夹1", 4, {816, 16, 220, 16}, "", none, -1, PagePlace},
        {"表格3", K::TableView, "选择夹1", 4, {16, 48, 1020, 380}, "", none, -1, PagePlace},
    };
    // clang-format on
}

}  // namespace

namespace WindowLayout {

const std::vector<ControlRow>& controls() {
    // The function-local static is built on the first call only, is initialised once even with
    // concurrent first callers, and lives until the program ends, so callers may keep the returned
    // reference.
    static const std::vector<ControlRow> table = buildTable();
    return table;
}

}  // namespace WindowLayout
