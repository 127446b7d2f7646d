#pragma once
// The page "总线扫描" of 选择夹1: the address range (组合框149, 组合框150),
// 开始扫描 (按钮014), 停止 (按钮015), 导出 (按钮016), a progress bar of its own
// (进度条2), the elapsed time (透明标签5), a line on how the scan ended
// (透明标签6), the table of the addresses that answered (表格1) and the reply
// window (编辑框149: milliseconds, empty for the rate's own). The scan
// runs as a command of the window's runner; picking a found panel's row sets
// 组合框2 to its address. The controls come from the layout table and the
// window wires their signals to the behaviour here.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <vector>

#include "BusScan.h"
#include "BusScanCommand.h"
#include "Command.h"
#include "CsvExport.h"
#include "WindowControls.h"

class BurstMonitor;
class CommandRunner;
class QComboBox;
class QWidget;
class SerialPortObject;

class ScanPage : public QObject {
    Q_OBJECT
public:
    // addressList is 组合框2; export boxes are modal to dialogParent.
    ScanPage(const ScanPageControls& controls, QComboBox* addressList, QWidget* dialogParent,
             CommandRunner& runner, BurstMonitor& monitor, SerialPortObject& port,
             QObject* parent = nullptr);

    scan::BusScanCommand& busScan() { return *scan_; }

    // The range of the two lists, in order, and the reply window the box
    // sets: a number of 1..1000 ms, or the port rate's own window.
    scan::AddressRange range() const;
    std::chrono::milliseconds replyWindow() const;

    // 开始扫描, 停止, 导出 and a pick in the table.
    void startScan();
    void requestStop();
    void exportTable();
    void rowPicked(int row);
    // The scan command's started and addressDone, the runner's finished.
    void scanStarted(int total);
    void addressDone(const protocol::BusScan::AddressResult& result, int done, int total);
    void scanEnded(command::Outcome outcome);
    // Whenever the runner or the port changes state.
    void updateControls();

private:
    void addRow(const protocol::BusScan::AddressResult& result);
    void showElapsed();
    std::vector<protocol::BusScan::AddressResult> answeredResults() const;

    ScanPageControls c_;
    CommandRunner& runner_;
    SerialPortObject& port_;
    scan::BusScanCommand* scan_;
    QPointer<QComboBox> addressList_;
    CsvExport export_;

    QElapsedTimer elapsed_;
    QTimer elapsedTicker_;
    bool scanning_ = false;
};
