#pragma once
// The window's controls as the builder made them, by what they are for. The
// window's parts reach their controls through this struct; the objectNames
// (按钮1, 编辑框4, ...) stay for tests and tools.

#include <QPointer>

#include <array>

#include "DeviceButtons.h"
#include "PanelSettingsCommands.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTableView;
class QTableWidget;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTextEdit;
class TabPagePlacement;

// The six settings lists: views of the panel's settings.
struct PanelSettingsLists {
    QPointer<QComboBox> keyMode;       // 组合框1: the six key modes
    QPointer<QComboBox> address;       // 组合框2: "00" .. "FE"
    QPointer<QComboBox> baudRate;      // 组合框3: 9600, 19200, 38400, 115200
    QPointer<QComboBox> doubleClick;   // 组合框4: "00" .. "FE"
    QPointer<QComboBox> dataInterval;  // 组合框5: "00" .. "FE"
    QPointer<QComboBox> keyCount;      // 组合框6: two, three, four keys
};

// The page 总线扫描: the address range, its three buttons, its own progress
// bar, the elapsed time, how the scan ended and the addresses that answered.
struct ScanPageControls {
    QComboBox* from = nullptr;            // 组合框149
    QComboBox* to = nullptr;              // 组合框150
    QPushButton* start = nullptr;         // 按钮014, 开始扫描
    QPushButton* stop = nullptr;          // 按钮015, 停止
    QPushButton* exportButton = nullptr;  // 按钮016, 导出
    QProgressBar* progress = nullptr;     // 进度条2
    QLabel* elapsed = nullptr;            // 透明标签5
    QLabel* end = nullptr;                // 透明标签6
    QTableWidget* table = nullptr;        // 表格1
    QLineEdit* replyWindow = nullptr;     // 编辑框149: ms, empty for the rate's own
};

// The page 现场调试: the site's file buttons, its panels' buttons, the site's
// name and file, the bus to check with 核对总线 and 停止, the panel being
// edited, the table of panels, the check's summary and the plan's refusals.
struct SitePageControls {
    QPushButton* newSite = nullptr;       // 按钮017, 新建现场
    QPushButton* openSite = nullptr;      // 按钮018, 打开现场
    QPushButton* saveSite = nullptr;      // 按钮019, 保存现场
    QPushButton* importFiles = nullptr;   // 按钮020, 导入配置
    QPushButton* exportReport = nullptr;  // 按钮021, 导出报告
    QPushButton* addPanel = nullptr;      // 按钮022, 添加面板
    QPushButton* editPanel = nullptr;     // 按钮023, 编辑面板
    QPushButton* removePanel = nullptr;   // 按钮024, 删除面板
    QPushButton* exportPanel = nullptr;   // 按钮025, 导出面板
    QLineEdit* siteName = nullptr;        // 编辑框150
    QLabel* file = nullptr;               // 透明标签9
    QComboBox* bus = nullptr;             // 组合框151
    QPushButton* check = nullptr;         // 按钮026, 核对总线
    QPushButton* stop = nullptr;          // 按钮027, 停止
    QProgressBar* progress = nullptr;     // 进度条3
    QLabel* editing = nullptr;            // 透明标签11
    QTableView* table = nullptr;          // 表格2
    QLabel* summary = nullptr;            // 透明标签12
    QLabel* refusals = nullptr;           // 透明标签13
    QPushButton* commission = nullptr;    // 按钮031, 调试面板
    QPushButton* next = nullptr;          // 按钮032, 下一个
    QPushButton* walk = nullptr;          // 按钮033, 按键测试 / 停止测试
};

// The page 总线记录: 清空, 导出全部, 导出所选, 暂停, the direction and text
// filters, whether log files are written, the counts and the table.
struct BusLogPageControls {
    QPushButton* clear = nullptr;           // 按钮028
    QPushButton* exportAll = nullptr;       // 按钮029
    QPushButton* exportSelected = nullptr;  // 按钮030
    QCheckBox* pause = nullptr;             // 选择框4
    QComboBox* direction = nullptr;         // 组合框152: 全部, 发, 收
    QLineEdit* text = nullptr;              // 编辑框151
    QCheckBox* writeFiles = nullptr;        // 选择框5
    QLabel* counts = nullptr;               // 透明标签16
    QTableView* table = nullptr;            // 表格3
};

struct WindowControls {
    QLineEdit* portNumber = nullptr;    // 编辑框1
    QLineEdit* baudRate = nullptr;      // 编辑框2
    QPushButton* openButton = nullptr;  // 按钮1, 启动 / 关闭
    QPushButton* clearButton = nullptr; // 按钮3, 清空→
    QCheckBox* alwaysOnTop = nullptr;   // 选择框3
    QPlainTextEdit* receiveBox = nullptr;  // 编辑框4

    QPushButton* openFile = nullptr;  // 按钮003
    QPushButton* saveAs = nullptr;    // 按钮004
    // The six settings lists 组合框1 .. 组合框6.
    PanelSettingsLists settingsLists;
    // 按钮005 .. 按钮013, indexed by PanelSetting.
    std::array<QPushButton*, kPanelSettingCount> settingButtons{};
    QPushButton* writeButton = nullptr;  // 按钮001, 写入面板
    QPushButton* eraseButton = nullptr;  // 按钮002, 擦除面板
    // The eleven device buttons in the order they are switched.
    std::array<QPushButton*, DeviceButtons::kCount> deviceButtons{};

    QTabWidget* tabs = nullptr;           // 选择夹1
    QProgressBar* progressBar = nullptr;  // 进度条1
    QTextEdit* helpPage = nullptr;        // 超级编辑框1
    // Puts later controls (the learning rows) onto a page at tab-control places.
    TabPagePlacement* pagePlacement = nullptr;
    ScanPageControls scan;
    SitePageControls site;
    BusLogPageControls busLog;
};
