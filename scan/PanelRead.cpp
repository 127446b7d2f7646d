/*
 * Adds to a command the steps of one information read: start the listener, send ReadInfoFrame,
 * wait the reply window, then judge the bursts heard and hand the answer to the caller's callback.
 * The steps reach this object through a QPointer and end the flow once it is gone.
 */
#include "PanelRead.h"

#include <utility>

#include "FrameCatalogue.h"
#include "ReplyWindow.h"
#include "SerialPortObject.h"

namespace scan {

using namespace command;
using protocol::BusScan::Heard;

PanelRead::PanelRead(BurstMonitor& monitor, SerialPortObject& port, QObject* parent)
    : QObject(parent), listener_(monitor, port), port_(&port) {}

void PanelRead::addTo(Command& command, Judged judged) {
    QPointer<PanelRead> self(this);
    command.steps.push_back(Call{[self](Flow&) {
        if (self) self->listener_.listen();
    }});
    command.steps.push_back(Send{std::string(protocol::FrameCatalogue::ReadInfoFrame)});
    command.steps.push_back(Wait{replyWindow()});
    command.steps.push_back(Call{[self, judged = std::move(judged)](Flow& flow) {
        if (self) {
            self->judge(flow, judged);
        } else {
            flow.endHere();
        }
    }});
    // Put at the front so the listener stops before any failure step the command already had.
    command.onSendFailure.insert(command.onSendFailure.begin(), Call{[self](Flow&) {
                                     if (self) self->listener_.stop();
                                 }});
}

void PanelRead::judge(Flow& flow, const Judged& judged) {
    if (listener_.mayWaitForOpenBurst()) {
        QPointer<PanelRead> self(this);
        flow.insertNext({Wait{ReplyListener::kOpenBurstWait}, Call{[self, judged](Flow& again) {
                             if (self) self->judge(again, judged);
                         }}});
        return;
    }
    const protocol::BusScan::ReadAnswer answer = protocol::BusScan::judgeRead(listener_.take());
    // Stopped before the callback, so bytes that come while the callback's steps run are not kept.
    listener_.stop();
    if (judged) judged(answer, flow);
}

std::chrono::milliseconds PanelRead::replyWindow() const {
    if (replyWindow_) return *replyWindow_;
    // Called when addTo builds the steps, so the rate at that moment decides; without a port the
    // default PortSettings rate is used.
    return scan::replyWindow(port_ ? port_->settings().rate : PortSettings{}.rate);
}

void PanelRead::setReplyWindow(std::optional<std::chrono::milliseconds> window) {
    replyWindow_ = window;
}

QString PanelRead::outcomeLine(const protocol::BusScan::ReadAnswer& answer) {
    switch (answer.heard) {
        case Heard::Nothing:
            return QStringLiteral("未收到面板应答：面板需先进入配置状态");
        case Heard::Several:
            return QStringLiteral("多个面板同时应答：总线上有多个面板处于配置状态");
        case Heard::OneReply:
            break;
    }
    return {};
}

}  // namespace scan
