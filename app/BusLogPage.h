#pragma once
// The page "总线记录" of 选择夹1: the bus log as a table (表格3: 时间, 间隔 ms,
// 方向, 字节, 含义), newest at the bottom and followed while the table is
// scrolled to its bottom; 暂停 (选择框4) stops the table without losing what
// comes; the direction (组合框152) and a text (编辑框151) filter the rows;
// 清空 (按钮028) forgets them; 导出全部 (按钮029) and 导出所选 (按钮030) write
// the rows shown, or those picked, as CSV; 写入日志文件 (选择框5) says
// whether each opening of the port is kept in a file; 透明标签16 counts the
// rows. The controls come from the layout table; the window wires them here.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

#include "CsvExport.h"
#include "LogEntry.h"
#include "WindowControls.h"

namespace buslog {
class LogFilter;
class LogTableModel;
}  // namespace buslog

class BusLogPage : public QObject {
    Q_OBJECT
public:
    // Export boxes are modal to dialogParent; logsFolder is shown with 选择框5.
    BusLogPage(const BusLogPageControls& controls, QWidget* dialogParent, const QString& logsFolder,
               QObject* parent = nullptr);
    ~BusLogPage() override;

    buslog::LogTableModel& model() { return *model_; }

    // The bus log's entriesAdded; the table takes them in within kShowPeriod.
    static constexpr std::chrono::milliseconds kShowPeriod{500};
    void show(const buslog::Entries& entries);
    // 清空, 导出全部, 导出所选, 暂停, and the two filters.
    void clear();
    void exportAll();
    void exportSelected();
    void setPaused(bool paused);
    void directionPicked(int index);
    void textTyped(const QString& text);
    // The table's rows or its selection changed.
    void updateControls();

private:
    void exportRows(const QModelIndexList& rows);
    // Follows new rows while the table shows its bottom.
    void rangeChanged(int minimum, int maximum);
    void scrolled(int value);

    void showWaiting();

    BusLogPageControls c_;
    // The log's batches wait here while rows keep coming: the table takes them
    // in at once after a quiet spell, and then at most twice a second, which
    // is as live to the eye and costs a tenth of drawing at every batch.
    buslog::Entries waiting_;
    QTimer showTimer_;
    std::optional<std::chrono::steady_clock::time_point> lastShown_;
    std::unique_ptr<buslog::LogTableModel> model_;
    std::unique_ptr<buslog::LogFilter> filter_;
    CsvExport export_;
    bool following_ = true;
};
