#pragma once
// The page "现场调试" of 选择夹1: a site of many panels. The site's file is
// created (新建现场), opened (打开现场) and saved (保存现场, in one step, as the
// configuration file); its panels are added from the learning page as it
// stands (添加面板), imported from configuration files (导入配置, the file's
// name becomes the panel's name), edited on the learning page (编辑面板),
// removed (删除面板) and exported as configuration files (导出面板, the bytes
// 另存文件 writes for the same table and the window's port texts). 核对总线
// holds the plan of the chosen bus against the bus (the scan page's range and
// reply window) and keeps each result in the panel's record, saved at once
// when the site has a file; 导出报告 writes the as-built report.
//
// While a panel is edited, the learning page and the settings lists show it:
// what they hold goes back into the site when the technician comes back to
// this page, uses any of its actions (another panel, save, check, export) or
// closes the window. A plan that cannot be built is shown with its refusals
// and can still be edited and saved; 核对总线 and 导出报告 refuse it.
//
// The controls come from the layout table and the window wires their signals
// to the behaviour here.

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "BusCheck.h"
#include "Command.h"
#include "PlanRules.h"
#include "Site.h"
#include "WindowControls.h"

class BurstMonitor;
class CommandRunner;
class QModelIndex;
class SerialPortObject;
class SiteDialogs;
class SiteTableModel;

namespace sitecheck {
class SiteCheckCommand;
}

class SitePage : public QObject {
    Q_OBJECT
public:
    // The window's panel: what the learning page and the lists hold, and a
    // way to show a panel's rows and settings there.
    struct WindowPanel {
        std::function<panel::PanelConfig()> collect;
        std::function<void(const panel::PanelConfig&)> show;
        // The scan page's range and reply window.
        std::function<site::CheckRange()> range;
        std::function<std::chrono::milliseconds()> replyWindow;
    };

    // Boxes and dialogs are modal to dialogParent; tabs is 选择夹1.
    SitePage(const SitePageControls& controls, QTabWidget* tabs, WindowPanel window,
             QWidget* dialogParent, CommandRunner& runner, BurstMonitor& monitor,
             SerialPortObject& port, QObject* parent = nullptr);
    ~SitePage() override;

    static constexpr int kPageIndex = 3;

    // The buttons.
    void newSite();
    void openSite();
    bool saveSite();
    void importFiles();
    void exportReport();
    void addPanel();
    void editPanel();
    void removePanel();
    void exportPanel();
    void checkBus();
    void requestStop();
    // The name box, the table and the tab control.
    void siteNameEdited(const QString& text);
    void tableDoubleClicked(const QModelIndex& index);
    void panelEditedInTable(int row);
    void tabShown(int index);
    // The check command's signals and the runner's end.
    void checkStarted(int total);
    void checkProgress(int done, int total);
    void checkCompared(const site::CheckOutcome& outcome);
    void commandEnded(command::Outcome outcome);
    // Whenever the runner, the port or the table's current row changes.
    void updateControls();

    // Before the window closes: the edited panel goes back into the site, and
    // a site with changes not saved asks whether to save them. False keeps
    // the window open.
    bool mayClose();

    // The site that is open, or none: what other parts of the window ask
    // (the bus log names the panel whose data a frame carries).
    const site::Site* currentSite() const { return open_ ? &site_ : nullptr; }
    const QString& path() const { return path_; }
    bool isModified() const { return modified_; }
    std::optional<int> editedPanel() const { return edited_; }
    const std::vector<site::Refusal>& refusals() const { return refusals_; }
    sitecheck::SiteCheckCommand& siteCheck() { return *check_; }
    SiteTableModel& model() { return *model_; }

    // For the commissioning and the walk test, which keep what they find in
    // the panels' records.
    site::Site& records() { return site_; }
    std::optional<int> selectedPanel() const { return currentRow(); }
    void selectPanel(int row) { selectRow(row); }
    // The records changed: the table shows them and, when the site has a
    // file, they are saved into it at once; the text says where they are.
    QString keepRecords();
    // The same without saving: the site then has changes not saved.
    void showRecords();
    // Another part of the page holds the bus or listens to it: the page's
    // other actions wait; 停止 stays for it when it can be stopped.
    void setOccupied(bool occupied, bool stoppable);

    // What the dialogs of 打开现场 and 保存现场 lead to.
    bool openPath(const QString& path);
    bool savePath(const QString& path);

signals:
    // A site was opened, created or closed, or its panels changed.
    void siteChanged();
    // 停止 was clicked.
    void stopRequested();

private:
    void commitEdited();
    void startEditing(int row);
    void setModified(bool modified = true);
    // A site now held by the page: table, lists and lines afresh.
    void showSite();
    void siteEdited();
    void refreshBusList();
    void showRefusals();
    void showEditingLine();
    void showFileLine();
    bool mayDiscard();
    std::optional<int> currentRow() const;
    void selectRow(int row);
    site::BusChoice chosenBus() const;
    std::string busForNewPanels() const;
    int panelsOnChosenBus() const;
    void warn(const QString& text);

    SitePageControls c_;
    QTabWidget* tabs_;
    WindowPanel window_;
    std::unique_ptr<SiteDialogs> dialogs_;
    CommandRunner& runner_;
    SerialPortObject& port_;
    sitecheck::SiteCheckCommand* check_;
    site::Site site_;
    SiteTableModel* model_;
    std::vector<site::Refusal> refusals_;
    QString path_;
    bool open_ = false;
    bool modified_ = false;
    bool checking_ = false;
    bool occupied_ = false;
    bool stoppable_ = false;
    std::optional<int> edited_;
};
