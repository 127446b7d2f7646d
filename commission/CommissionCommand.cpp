/*
 * Builds one commissioning pass for a planned panel as a Command of steps. Each Call step holds a
 * QPointer and does nothing once the object is gone. The first steps enter the planned address and
 * read; each read's answer handler then inserts the steps that follow into the running flow.
 * current_ gathers the result as the steps run, and finish copies it to result_ and emits ended.
 * entered_ tracks the address last entered so that every exit frame goes to it.
 */
#include "CommissionCommand.h"

#include <QPointer>

#include <algorithm>
#include <utility>

#include "FrameCatalogue.h"
#include "GbkCodec.h"
#include "KeyMode.h"
#include "PanelRead.h"
#include "PanelWriter.h"
#include "Record.h"

namespace commission {

using namespace command;
using protocol::BusScan::Heard;
using protocol::BusScan::ReadAnswer;
namespace FC = protocol::FrameCatalogue;
using std::chrono::milliseconds;

namespace {

// The address that the pass's own texts name for all panels at once.
constexpr char kEveryPanel[] = "00";
constexpr milliseconds kSettingPause = FC::kPauseBeforeSettingFrame;

QString modeName(int code) {
    // A code with no known key mode is shown as its hex byte.
    const protocol::KeyMode* mode = protocol::keyModeByCode(site::hexByte(code));
    return mode ? Gbk::toQString(std::string(mode->itemText)) : site::hexByte(code).c_str();
}

QString digits(const std::string& address) { return QString::fromStdString(address); }

void append(std::vector<Step>& to, std::vector<Step> more) {
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

template <std::size_t N>
int itemOf(const std::array<int, N>& items, int value) {
    const auto found = std::find(items.begin(), items.end(), value);
    // -1 when the value is not in the table.
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

}  // namespace

CommissionCommand::CommissionCommand(BurstMonitor& monitor, SerialPortObject& port, QObject* parent)
    : QObject(parent), read_(new scan::PanelRead(monitor, port, this)) {}

CommissionCommand::~CommissionCommand() = default;

void CommissionCommand::setReplyWindow(std::optional<milliseconds> window) {
    read_->setReplyWindow(window);
}

Command CommissionCommand::command(const site::PlannedPanel& planned, int lineRate) {
    // Per-pass state is reset before the steps are built. running_ is set only by the first step,
    // so finish and the failure steps act only inside a pass that has begun.
    planned_ = planned;
    address_ = site::hexByte(planned.config.settings.address.value_or(0));
    lineRate_ = lineRate;
    stopRequested_ = false;
    entered_.clear();
    current_ = Result{};
    Command pass{QStringLiteral("调试面板"), {}, failureSteps()};
    QPointer<CommissionCommand> self(this);
    pass.steps.push_back(Call{[self](Flow& flow) {
        // The object is gone: the rest of the pass is dropped.
        if (!self) return flow.endHere();
        self->running_ = true;
    }});
    append(pass.steps, say(QStringLiteral("询问计划地址 %1").arg(digits(address_))));
    append(pass.steps, enter(address_));
    append(pass.steps, read([self](const ReadAnswer& a, Flow& flow) {
               if (self) self->firstAnswer(a, flow);
           }));
    return pass;
}

QString CommissionCommand::endingText(Ending ending) {
    switch (ending) {
        case Ending::AsPlanned:
            return QStringLiteral("完成");
        case Ending::ReadBackDiffers:
            return QStringLiteral("回读不符");
        case Ending::Refused:
            return QStringLiteral("拒绝");
        case Ending::Stopped:
            return QStringLiteral("已停止");
        case Ending::PortLost:
            return QStringLiteral("串口发送失败");
    }
    return {};
}

CommissionCommand::Steps CommissionCommand::say(const QString& line) {
    QPointer<CommissionCommand> self(this);
    return {Note{line}, Call{[self, line](Flow&) {
                if (!self) return;
                // current_.step names the step that a failure or stop is reported against; tell
                // leaves it unchanged.
                self->current_.step = line;
                emit self->said(line);
            }}};
}

// A line that is no step of its own: the record keeps naming the step before.
CommissionCommand::Steps CommissionCommand::tell(const QString& line) {
    QPointer<CommissionCommand> self(this);
    return {Note{line}, Call{[self, line](Flow&) {
                if (self) emit self->said(line);
            }}};
}

// A frame, and the stop that the technician asked for meanwhile.
CommissionCommand::Steps CommissionCommand::send(std::string frame) {
    QPointer<CommissionCommand> self(this);
    return {Send{std::move(frame)}, Call{[self](Flow& flow) {
                // Checked after each frame, so a requested stop takes effect once the frame in
                // flight has gone out.
                if (self) self->checkStop(flow);
            }}};
}

CommissionCommand::Steps CommissionCommand::enter(const std::string& address) {
    QPointer<CommissionCommand> self(this);
    Steps steps{Call{[self, address](Flow&) {
        // Set when the step runs, not when it is built, so an exit sent after a failure targets
        // the address actually entered so far.
        if (self) self->entered_ = address;
    }}};
    for (Step& s : send(FC::EnterConfigFrame(address))) steps.push_back(std::move(s));
    return steps;
}

CommissionCommand::Steps CommissionCommand::read(
    std::function<void(const ReadAnswer&, Flow&)> judged) {
    Command holder;
    // Each read is built into a throwaway Command to pick up its send-failure steps. Each call
    // replaces readFailure_, so it holds those of the most recently built read.
    read_->addTo(holder, std::move(judged));
    // What the read does when a frame does not go out (it stops listening).
    readFailure_ = std::move(holder.onSendFailure);
    return holder.steps;
}

CommissionCommand::Steps CommissionCommand::finish(Ending ending) {
    QPointer<CommissionCommand> self(this);
    return {Call{[self, ending](Flow&) {
        // Only the first finish of a pass counts; any finish step that runs after it does nothing.
        if (!self || !self->running_) return;
        self->running_ = false;
        self->current_.ending = ending;
        // A pass that ends as planned names no step, so the record shows no failed step.
        if (ending == Ending::AsPlanned) self->current_.step.clear();
        self->result_ = self->current_;
        emit self->ended(self->current_);
    }}};
}

void CommissionCommand::checkStop(Flow& flow) {
    if (!stopRequested_) return;
    // Drops the remaining steps, then exits the entered address and finishes as stopped.
    flow.endHere();
    Steps steps = tell(QStringLiteral("已停止：退出配置状态（地址 %1）").arg(digits(entered_)));
    steps.push_back(Send{FC::ExitConfigFrame(entered_)});
    append(steps, finish(Ending::Stopped));
    flow.insertNext(std::move(steps));
}

void CommissionCommand::firstAnswer(const ReadAnswer& answer, Flow& flow) {
    const int planned = planned_.config.settings.address.value_or(0);
    // One reply at the planned address means the panel is already on the bus. If its key mode
    // differs from the plan, every panel is entered and read to confirm it is alone before the
    // mode is set; otherwise the rest follows at once.
    if (answer.heard == Heard::OneReply && answer.address == planned) {
        current_.readBack.reset();
        const std::optional<int> mode = planned_.config.settings.keyMode;
        Steps steps = tell(QStringLiteral("地址 %1 的面板应答（%2）：按已在总线上的面板调试")
                               .arg(digits(address_), modeName(answer.keyModeCode)));
        if (mode && *mode != answer.keyModeCode) {
            append(steps, say(QStringLiteral("按键模式为 %1，计划为 %2：先确认总线上只有这一个面板")
                                  .arg(modeName(answer.keyModeCode), modeName(*mode))));
            append(steps, enter(kEveryPanel));
            QPointer<CommissionCommand> self(this);
            append(steps, read([self](const ReadAnswer& a, Flow& f) {
                       if (self) self->onlyPanelAnswer(a, f);
                   }));
        } else {
            append(steps, restSteps());
        }
        return flow.insertNext(std::move(steps));
    }
    // Nothing, several answers or another address: the panel is treated as new. The planned
    // address is exited, every panel is entered and read.
    current_.newPanel = true;
    Steps steps =
        say(QStringLiteral("地址 %1 没有唯一的应答：按新面板调试，先退出配置状态（地址 %1）")
                .arg(digits(address_)));
    append(steps, send(FC::ExitConfigFrame(address_)));
    append(steps, say(QStringLiteral("所有面板进入配置状态（地址 00），读取面板信息")));
    append(steps, enter(kEveryPanel));
    QPointer<CommissionCommand> self(this);
    append(steps, read([self](const ReadAnswer& a, Flow& f) {
               if (self) self->newPanelAnswer(a, f);
           }));
    flow.insertNext(std::move(steps));
}

void CommissionCommand::newPanelAnswer(const ReadAnswer& answer, Flow& flow) {
    // Setting an address needs exactly one panel on the bus, so no answer and several answers both
    // refuse.
    if (answer.heard == Heard::Nothing) return refuse(QStringLiteral("没有面板应答"), flow);
    if (answer.heard == Heard::Several) {
        return refuse(QStringLiteral("总线上不止一个面板应答：设置地址时总线上只能有这一个面板"),
                      flow);
    }
    // The bus holds exactly this one panel: set address and set mode reach it alone.
    Steps steps = say(QStringLiteral("只有一个面板应答（地址 %1，%2）：设置地址 %3")
                          .arg(digits(site::hexByte(answer.address)), modeName(answer.keyModeCode),
                               digits(address_)));
    current_.panelChanged = true;
    // Sent while entered_ is the every-panel address, so the later exit goes to that address too.
    append(steps, send(FC::SetAddressFrame(address_)));
    append(steps, setModeSteps());
    append(steps, restSteps());
    flow.insertNext(std::move(steps));
}

void CommissionCommand::onlyPanelAnswer(const ReadAnswer& answer, Flow& flow) {
    const int planned = planned_.config.settings.address.value_or(0);
    Steps steps;
    // One reply at the planned address while every panel is entered shows it is alone, so the mode
    // is set. Otherwise the reason is kept, the mode stays as it is, and only the planned address
    // is re-entered. At read back that reason counts as a difference.
    if (answer.heard == Heard::OneReply && answer.address == planned) {
        steps = tell(QStringLiteral("总线上只有这一个面板"));
        append(steps, setModeSteps());
    } else {
        current_.reason = QStringLiteral("按键模式与计划不符，未更改：总线上不止这一个面板");
        steps = say(current_.reason + QStringLiteral("；所有面板退出配置状态，再只让这个面板进入"));
        append(steps, send(FC::ExitConfigFrame(kEveryPanel)));
        append(steps, enter(address_));
    }
    append(steps, restSteps());
    flow.insertNext(std::move(steps));
}

CommissionCommand::Steps CommissionCommand::setModeSteps() {
    const std::optional<int> mode = planned_.config.settings.keyMode;
    const auto frame = mode ? FC::SetModeFrame(*mode) : std::nullopt;
    if (!frame) return {};
    // Marked when the steps are built, before any of them runs.
    current_.panelChanged = true;
    Steps steps = say(QStringLiteral("设置模式：%1").arg(modeName(*mode)));
    steps.push_back(Wait{kSettingPause});
    append(steps, send(std::string(*frame)));
    return steps;
}

// After the address and mode: the settings, the table, the read back, the exit.
CommissionCommand::Steps CommissionCommand::restSteps() {
    Steps steps = settingSteps();
    append(steps, tableSteps());
    append(steps, closingSteps());
    return steps;
}

CommissionCommand::Steps CommissionCommand::settingSteps() {
    const panel::PanelSettings& s = planned_.config.settings;
    Steps steps;
    // A frame of none adds nothing. pause puts the setting pause before the frame; only the key
    // count asks for it.
    auto add = [&](const QString& line, std::optional<std::string> frame, bool pause) {
        if (!frame) return;
        append(steps, say(line));
        if (pause) steps.push_back(Wait{kSettingPause});
        append(steps, send(std::move(*frame)));
    };
    if (s.keyCount) {
        // The key count is sent as its position in kPanelKeyCounts.
        const auto frame = FC::KeyCountFrame(itemOf(panel::kPanelKeyCounts, *s.keyCount));
        add(QStringLiteral("按键数：%1 键（重启后生效）").arg(*s.keyCount),
            frame ? std::optional<std::string>(*frame) : std::nullopt, true);
    }
    if (s.dataInterval) {
        add(QStringLiteral("多数据间隔：%1").arg(digits(site::hexByte(*s.dataInterval))),
            FC::DataIntervalFrame(site::hexByte(*s.dataInterval)), false);
    }
    if (s.doubleClick) {
        add(QStringLiteral("双击常数：%1").arg(digits(site::hexByte(*s.doubleClick))),
            FC::DoubleClickFrame(site::hexByte(*s.doubleClick)), false);
    }
    if (!steps.empty()) {
        QPointer<CommissionCommand> self(this);
        // Marks the panel as changed only when at least one setting frame will go out, and only
        // once those steps start to run.
        steps.insert(steps.begin(), Call{[self](Flow&) {
                         if (self) self->current_.panelChanged = true;
                     }});
    }
    return steps;
}

CommissionCommand::Steps CommissionCommand::tableSteps() {
    QPointer<CommissionCommand> self(this);
    Steps steps =
        say(QStringLiteral("写入学习表：%1 条").arg(site::learningRowCount(planned_.config)));
    steps.push_back(Call{[self](Flow&) {
        if (!self) return;
        self->current_.tableBegun = true;
        self->current_.panelChanged = true;
    }});
    // A stop check after each table frame lets a stop cut in mid-table. tableBegun without
    // tableWritten then tells recordPass that the table was left half-written.
    for (Step& step : PanelWriter::tableSteps(planned_.config.rows)) {
        const bool frame = std::holds_alternative<Send>(step);
        steps.push_back(std::move(step));
        if (frame) {
            steps.push_back(Call{[self](Flow& flow) {
                if (self) self->checkStop(flow);
            }});
        }
    }
    steps.push_back(Call{[self](Flow&) {
        if (self) self->current_.tableWritten = true;
    }});
    return steps;
}

// The read back, the baud rate when the plan changes it, the exit.
CommissionCommand::Steps CommissionCommand::closingSteps() {
    QPointer<CommissionCommand> self(this);
    Steps steps = say(QStringLiteral("回读面板信息"));
    append(steps, read([self](const ReadAnswer& a, Flow& f) {
               if (self) self->readBackAnswer(a, f);
           }));
    return steps;
}

void CommissionCommand::readBackAnswer(const ReadAnswer& answer, Flow& flow) {
    const panel::PanelSettings& s = planned_.config.settings;
    QStringList differs;
    // A reason left by onlyPanelAnswer counts as a difference, so such a pass ends as
    // ReadBackDiffers.
    if (!current_.reason.isEmpty()) differs << current_.reason;
    if (answer.heard == Heard::OneReply) {
        current_.readBack = answer;
        if (answer.address != s.address.value_or(0)) {
            differs << QStringLiteral("回读地址 %1，计划 %2")
                           .arg(digits(site::hexByte(answer.address)), digits(address_));
        }
        if (s.keyMode && *s.keyMode != answer.keyModeCode) {
            differs << QStringLiteral("回读模式 %1，计划 %2")
                           .arg(modeName(answer.keyModeCode), modeName(*s.keyMode));
        }
    } else {
        differs << (answer.heard == Heard::Nothing ? QStringLiteral("回读没有应答")
                                                   : QStringLiteral("回读时不止一个面板应答"));
    }
    // Joined with "；", and empty when everything matches.
    current_.reason = differs.join(QStringLiteral("；"));
    Steps steps = tell(differs.isEmpty() ? QStringLiteral("回读与计划相符")
                                         : QStringLiteral("回读与计划不符：") + current_.reason);
    // The baud-rate frame goes out only when the plan's rate differs from the line's, after the
    // read back and before the exit.
    if (s.baudRate && *s.baudRate != lineRate_) {
        if (const auto frame = FC::BaudRateFrame(itemOf(panel::kPanelBaudRates, *s.baudRate))) {
            current_.warning = QStringLiteral("面板重启后才以新波特率 %1 应答").arg(*s.baudRate);
            append(
                steps,
                tell(QStringLiteral("波特率设为 %1（%2）").arg(*s.baudRate).arg(current_.warning)));
            steps.push_back(Wait{kSettingPause});
            append(steps, send(std::string(*frame)));
        }
    }
    append(steps, tell(QStringLiteral("退出配置状态（地址 %1）").arg(digits(entered_))));
    // The exit goes to entered_, whichever address was entered last.
    steps.push_back(Send{FC::ExitConfigFrame(entered_)});
    append(steps, finish(differs.isEmpty() ? Ending::AsPlanned : Ending::ReadBackDiffers));
    flow.insertNext(std::move(steps));
}

void CommissionCommand::refuse(const QString& reason, Flow& flow) {
    current_.reason = reason;
    Steps steps = tell(reason + QStringLiteral("；所有面板退出配置状态（地址 00）"));
    // Refusals come only from newPanelAnswer, after every panel was entered, so the exit goes to
    // that same address.
    steps.push_back(Send{FC::ExitConfigFrame(kEveryPanel)});
    append(steps, finish(Ending::Refused));
    flow.insertNext(std::move(steps));
}

// A frame that did not go out: the exit for the address entered is still
// tried (the port may be there), and the pass ends as failed at its step.
CommissionCommand::Steps CommissionCommand::failureSteps() {
    QPointer<CommissionCommand> self(this);
    return {Call{[self](Flow& flow) {
        if (!self || !self->running_) return;
        // Runs only inside a running pass. It starts with the failure steps of the last read,
        // notes the current step, exits the entered address if there is one, and finishes as
        // PortLost.
        Steps steps = self->readFailure_;
        steps.push_back(
            Note{QStringLiteral("调试未完成：串口发送失败（%1）").arg(self->current_.step)});
        if (!self->entered_.empty()) steps.push_back(Send{FC::ExitConfigFrame(self->entered_)});
        append(steps, self->finish(Ending::PortLost));
        flow.insertNext(std::move(steps));
    }}};
}

// Writes a pass into a record. Unless the pass ended as planned, the reason is appended to the
// failed step: step 回读面板信息 with reason 回读没有应答 gives 回读面板信息：回读没有应答.
void recordPass(site::Record& record, const Result& result, const std::string& at) {
    using site::RecordField;
    record[RecordField::CommissionResult] =
        Gbk::fromQString(CommissionCommand::endingText(result.ending));
    QString step = result.step;
    if (!result.reason.isEmpty() && result.ending != Ending::AsPlanned) {
        step = step.isEmpty() ? result.reason : step + QStringLiteral("：") + result.reason;
    }
    record[RecordField::FailedStep] = Gbk::fromQString(step);
    record[RecordField::CommissionedAt] = at;
    // WrittenAt is set when the table was written in full and cleared when it was only begun. It
    // is left as it was when no table frame went out.
    if (result.tableWritten) {
        record[RecordField::WrittenAt] = at;
    } else if (result.tableBegun) {
        record[RecordField::WrittenAt].clear();
    }
    // With a read back its fields are set. A panel that was changed without one has them cleared.
    // Otherwise they keep their earlier values.
    if (result.readBack) {
        record[RecordField::ReadBackAt] = at;
        record[RecordField::ReadBackAddress] = site::hexByte(result.readBack->address);
        const std::string mode = site::keyModeName(result.readBack->keyModeCode);
        record[RecordField::ReadBackMode] =
            mode.empty() ? site::hexByte(result.readBack->keyModeCode) : mode;
    } else if (result.panelChanged) {
        record[RecordField::ReadBackAt].clear();
        record[RecordField::ReadBackAddress].clear();
        record[RecordField::ReadBackMode].clear();
    }
}

}  // namespace commission
