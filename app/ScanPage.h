#pragma once
// The page "总线扫描" of 选择夹1: the address range (组合框149, 组合框150),
// 开始扫描 (按钮014), 停止 (按钮015), 导出 (按钮016), a progress bar of its own
// (进度条2), the elapsed time (透明标签5), a line on how the scan ended
// (透明标签6) and the table of the addresses that answered (表格1). The scan
// runs as a command of the window's runner; picking a found panel's row sets
// 组合框2 to its address.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

#include "BusScan.h"
#include "Command.h"

class CommandRunner;
class QComboBox;
class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;
class ReceiveMonitor;
class SerialPortObject;

namespace scan {
class BusScanCommand;
}

class ScanPage : public QObject {
    Q_OBJECT
public:
    struct Window {
        QTabWidget* tabs;         // 选择夹1: the page is its third
        QComboBox* addressList;   // 组合框2
        QPushButton* portButton;  // 按钮1: the port may have opened or closed
        QWidget* dialogParent;
    };

    ScanPage(const Window& window, CommandRunner& runner, ReceiveMonitor& monitor,
             SerialPortObject& port, QObject* parent = nullptr);

    static constexpr int kPageIndex = 2;

private:
    void buildPage(QTabWidget& tabs);
    void startScan();
    void scanStarted(int total);
    void addressDone(const protocol::BusScan::AddressResult& result, int done, int total);
    void scanEnded(command::Outcome outcome);
    void addRow(const protocol::BusScan::AddressResult& result);
    void rowPicked(int row);
    void exportTable();
    void showElapsed();
    void updateControls();
    std::vector<protocol::BusScan::AddressResult> answeredResults() const;

    CommandRunner& runner_;
    SerialPortObject& port_;
    scan::BusScanCommand* scan_;
    QPointer<QComboBox> addressList_;
    QWidget* dialogParent_;

    QComboBox* fromList_ = nullptr;
    QComboBox* toList_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* elapsedLabel_ = nullptr;
    QLabel* endLabel_ = nullptr;
    QTableWidget* table_ = nullptr;
    QFileDialog* exportDialog_ = nullptr;

    QElapsedTimer elapsed_;
    QTimer elapsedTicker_;
    bool scanning_ = false;
};
