#pragma once
// Commissioning and the key walk test on the page 现场调试.
//
// 调试面板 (按钮031) runs the commissioning pass for the panel selected in the
// table; 下一个 (按钮032) selects the next panel, after the selected one, whose
// last pass did not end 完成, and runs it: a panel done is never repeated
// unless the technician selects it and clicks 调试面板. Each step shows in the
// receive box and on the page's line (透明标签12); the panel's record is saved
// into the site file the moment the pass ends. 停止 (按钮027) ends the pass
// after the current frame.
//
// 按键测试 (按钮033) listens to the bus while the technician walks the
// building: every read goes to the walk-test matcher with its arrival time;
// the table's 按键测试 column shows per panel the rows confirmed of its rows
// with data, the page's line how many presses and unmatched bytes there were,
// and each run of bytes that matches no row (and each press that fits more
// than one panel) is listed in the receive box with its time. Clicked again
// (停止测试), the ticks are kept in the records and saved.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

#include "ArrivalTime.h"
#include "CommissionCommand.h"
#include "WalkTest.h"
#include "WindowControls.h"

class BurstMonitor;
class CommandRunner;
class SerialPortObject;
class SitePage;

class SiteCommissioning : public QObject {
    Q_OBJECT
public:
    // note puts a line into the receive box.
    SiteCommissioning(const SitePageControls& controls, SitePage& page, CommandRunner& runner,
                      BurstMonitor& monitor, SerialPortObject& port,
                      std::function<void(const QString&)> note, QObject* parent = nullptr);
    ~SiteCommissioning() override;

    // The buttons.
    void commissionSelected();
    void commissionNext();
    void toggleWalk();
    void requestStop();
    // The pass's signals, and the port's reads during a walk.
    void stepSaid(const QString& line);
    void passEnded(const commission::Result& result);
    void received(const QByteArray& bytes, ArrivalTime arrival);
    // Whenever the runner, the port, the site or the table's row changes.
    void updateControls();

    bool walking() const { return walk_ != nullptr; }
    commission::CommissionCommand& pass() { return *pass_; }
    // The walk under way: its reads so far, matched.
    std::optional<site::walk::Result> walkResult() const;

private:
    struct Walk;

    void commission(int row);
    void showWalk();
    void endWalk();

    SitePageControls c_;
    SitePage& page_;
    CommandRunner& runner_;
    SerialPortObject& port_;
    std::function<void(const QString&)> note_;
    commission::CommissionCommand* pass_;
    std::optional<int> passRow_;
    std::unique_ptr<Walk> walk_;
    QTimer walkDisplay_;
};
